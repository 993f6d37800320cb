/*
 * The running copy listens on a local socket whose path comes from the instance name. Each
 * connection from a same-user peer is read for one line, answered with "taken" and closed. The
 * request it carried goes to the handler, or waits in a queue until SetHandler supplies one. A
 * second start uses HandToRunningCopy to reach the same path, send one line (the front request, or
 * the open request with a percent-encoded path) and wait for the exact answer within one shared
 * time budget. Both ends check the peer's user before anything else is exchanged.
 */
#include "gui/instance_channel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>

#include "platform/os/system.h"

namespace corvina::gui {

namespace {

// Lines are trimmed before they are compared, so the newline the client sends does not spoil an
// exact match with kFront.
constexpr char kFront[] = "corvina-front";
// The prefix ends in a space so the path follows it directly; Read skips sizeof kOpen - 1
// characters, leaving out the terminating null.
constexpr char kOpen[] = "corvina-open ";
// The newline is what the client's read loop waits for; any other answer counts as NoAnswer there.
constexpr char kTaken[] = "taken\n";
// A request is one line; a path longer than this is no path of a file system.
constexpr qint64 kMaxRequest = 64 * 1024;
// A peer that connects and says nothing is let go.
constexpr int kPeerPatienceMs = 5000;

// Both ends derive the same path through the OS layer and convert it with the local file-name
// encoding.
QString ChannelPath(const std::string& instanceName) {
    return QFile::decodeName(QByteArray::fromStdString(os::InstanceFilePath(instanceName, ".socket").string()));
}

}  // namespace

InstanceServer::InstanceServer(const std::string& instanceName, QObject* parent)
    : QObject(parent), m_server(new QLocalServer(this)) {
    const QString path = ChannelPath(instanceName);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // We hold the lock: whatever socket is at the place was left by a copy that is gone.
    QLocalServer::removeServer(path);
    // On failure nothing is accepted; IsListening and ErrorString let the caller report why.
    if (!m_server->listen(path)) return;
    connect(m_server, &QLocalServer::newConnection, this, [this] { Accept(); });
}

InstanceServer::~InstanceServer() { StopListening(); }

bool InstanceServer::IsListening() const { return m_server->isListening(); }

QString InstanceServer::ErrorString() const { return m_server->errorString(); }

void InstanceServer::SetHandler(std::function<void(const InstanceRequest&)> handler) {
    m_handler = std::move(handler);
    if (!m_handler) return;
    // Swapping empties the queue before any handler call, so each waiting request is handed over
    // once, in arrival order.
    std::vector<InstanceRequest> waiting;
    waiting.swap(m_waiting);
    for (const InstanceRequest& r : waiting) m_handler(r);
}

void InstanceServer::StopListening() {
    if (m_server->isListening()) m_server->close();
}

void InstanceServer::Accept() {
    // One newConnection signal may stand for several peers, so every pending connection is drained
    // here.
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // Another user's process (a socket in a shared temporary folder) is not heard.
        if (!os::PeerIsThisUser(static_cast<int>(socket->socketDescriptor()))) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { Read(socket); });
        // Parented to the socket, the timer dies with it; otherwise after five seconds it aborts a
        // peer that never finished its line.
        QTimer::singleShot(kPeerPatienceMs, socket, [socket] { socket->abort(); });
        // Data may already be buffered before readyRead was connected, so it is read at once.
        Read(socket);
    }
}

void InstanceServer::Read(QLocalSocket* socket) {
    // A partial line waits for more, unless the buffer already exceeds kMaxRequest (for example,
    // 70 KiB without a newline).
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > kMaxRequest) socket->abort();
        return;
    }
    const QByteArray line = socket->readLine(kMaxRequest).trimmed();
    InstanceRequest request;
    if (line.startsWith(kOpen)) {
        // The rest is percent-decoded, then read as file-name bytes: "corvina-open /tmp/a%20b.scn"
        // gives "/tmp/a b.scn".
        request.sceneFile = QFile::decodeName(QByteArray::fromPercentEncoding(line.mid(int(sizeof kOpen) - 1)));
    } else if (line != kFront) {
        socket->abort();
        return;
    }
    // The answer goes out before the handler runs, so the second start does not wait on the
    // handler's work.
    socket->write(kTaken);
    socket->flush();
    socket->disconnectFromServer();
    if (m_handler) m_handler(request);
    else m_waiting.push_back(request);
}

HandOver HandToRunningCopy(const std::string& instanceName, const InstanceRequest& request, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    // One clock spans connecting, writing and reading, so timeoutMs bounds the whole exchange;
    // left() never drops below zero.
    auto left = [&] { return std::max(0, timeoutMs - static_cast<int>(clock.elapsed())); };
    QLocalSocket socket;
    socket.connectToServer(ChannelPath(instanceName));
    if (!socket.waitForConnected(left())) return HandOver::NoAnswer;
    // Only a copy of this user's own gets the name of a file of theirs.
    if (!os::PeerIsThisUser(static_cast<int>(socket.socketDescriptor()))) return HandOver::NoAnswer;
    QByteArray line = kFront;
    // Slashes stay as they are, while spaces, newlines and other bytes are encoded, so the path
    // cannot break the one-line request.
    if (!request.sceneFile.isEmpty()) line = kOpen + QFile::encodeName(request.sceneFile).toPercentEncoding("/");
    socket.write(line + '\n');
    if (!socket.waitForBytesWritten(left())) return HandOver::NoAnswer;
    QByteArray answer;
    // A timeout or a closed socket breaks off with whatever arrived, and that then fails the exact
    // comparison.
    while (!answer.endsWith('\n')) {
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(left())) break;
        answer += socket.readAll();
    }
    return answer == kTaken ? HandOver::Taken : HandOver::NoAnswer;
}

void ReportRunningCopySilent() {
    // The standard-error line is always English; the box text goes through translation like the
    // windows' texts.
    std::fprintf(stderr, "corvina: another corvina of yours is running but does not answer; nothing was started\n");
    QMessageBox::warning(nullptr, QStringLiteral("Corvina"),
                         QCoreApplication::translate("corvina::gui::InstanceChannel",
                                                     "Corvina は既に起動していますが、応答がありません。\n"
                                                     "しばらく待ってから、もう一度起動してください。"));
}

}  // namespace corvina::gui
