#pragma once
// One corvina per user, and a second start never goes without a word: it hands what it was
// asked for (the window to the front, a scene to open) to the running copy over a
// Unix-domain socket beside the single-instance lock, and ends. Each side talks only to a
// peer running as the same user, as the kernel reports it.
#include <QObject>
#include <QString>
#include <functional>
#include <string>
#include <vector>

class QLocalServer;
class QLocalSocket;

namespace corvina::gui {

// What a second start asks of the running copy: its window to the front, and the scene
// file to open there when one was named (an absolute path; empty for none).
struct InstanceRequest {
    QString sceneFile;
};

// The running copy's end. Made by the process that holds the single-instance lock, so a
// socket found at its place was left by a copy that died, and is replaced.
class InstanceServer : public QObject {
public:
    explicit InstanceServer(const std::string& instanceName, QObject* parent = nullptr);
    ~InstanceServer() override;
    InstanceServer(const InstanceServer&) = delete;
    InstanceServer& operator=(const InstanceServer&) = delete;

    bool IsListening() const;
    QString ErrorString() const;
    // Requests that came before there was a handler (the windows were still being made)
    // are handed to it now, in order.
    void SetHandler(std::function<void(const InstanceRequest&)> handler);
    // The copy is going: a later start finds no one to hand over to and waits for the lock.
    void StopListening();

private:
    void Accept();
    void Read(QLocalSocket* socket);

    QLocalServer* m_server;
    std::function<void(const InstanceRequest&)> m_handler;
    std::vector<InstanceRequest> m_waiting;
};

enum class HandOver { Taken, NoAnswer };

// From a second start: hands request to the running copy and waits up to timeoutMs for it
// to be taken.
HandOver HandToRunningCopy(const std::string& instanceName, const InstanceRequest& request, int timeoutMs);

// The second start's word when the running copy did not answer: a message box, and a line
// on standard error.
void ReportRunningCopySilent();

}  // namespace corvina::gui
