/*
 * Draws the program's pictures in code with QPainter instead of loading bitmaps. Each icon is a
 * painting function on a 24 × 24 design square. Painted wraps it in a QIcon whose engine scales
 * that square onto whatever rectangle or pixmap size Qt asks for, so one function serves every
 * size. Helpers such as Arrow, Sheet, Figure, SpherePoint and Wordmark are shared; the same Figure
 * appears in icons, tree icons, the splash and the about picture at different scales. The splash,
 * about picture and drag cursor are painted straight into a pixmap of logical size times device
 * pixel ratio, with that ratio set so their coordinates stay logical.
 */
#include "gui/artwork.h"

#include <QCoreApplication>
#include <QIconEngine>
#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>
#include <functional>

#include "gui/dialog_units.h"
#include "window_rules/frame_commands.h"

namespace corvina::gui {

using namespace services;
using namespace window_rules;

namespace {

// Every painter works in a 24 × 24 design square mapped onto the target rectangle.
using Painter24 = std::function<void(QPainter&)>;

// Keeps one painting function and replays it for every size and mode Qt requests; the engine holds
// no pixmaps of its own, so each one is painted fresh.
class PaintedIconEngine final : public QIconEngine {
public:
    explicit PaintedIconEngine(Painter24 paint) : m_paint(std::move(paint)) {}
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // Fits the largest centred square into rect and scales the 24-unit design onto it: a 32 ×
        // 24 rect gives side 24, an x offset of 4 and a scale of 1.
        const qreal side = qMin(rect.width(), rect.height());
        painter->translate(rect.x() + (rect.width() - side) / 2.0, rect.y() + (rect.height() - side) / 2.0);
        painter->scale(side / 24.0, side / 24.0);
        // Disabled mode dims the whole drawing through opacity, so no painting function needs a
        // disabled variant.
        if (mode == QIcon::Disabled) painter->setOpacity(0.35);
        m_paint(*painter);
        // save and restore keep this transform and opacity off the caller's painter.
        painter->restore();
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return scaledPixmap(size, mode, state, 1.0);
    }
    // size is in device pixels already; scale only labels the result.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
        QPixmap pm(size);
        // The pixmap starts transparent because each painter covers only the shapes it draws.
        pm.fill(Qt::transparent);
        {
            // The inner scope ends this QPainter before the pixmap is given its ratio and
            // returned.
            QPainter p(&pm);
            paint(&p, QRect(QPoint(0, 0), pm.size()), mode, state);
        }
        pm.setDevicePixelRatio(scale);
        return pm;
    }
    // The clone copies the function, so a detached QIcon keeps drawing the same picture.
    QIconEngine* clone() const override { return new PaintedIconEngine(m_paint); }

private:
    Painter24 m_paint;
};

// QIcon takes ownership of the engine created here.
QIcon Painted(Painter24 paint) { return QIcon(new PaintedIconEngine(std::move(paint))); }

// Shared palette: ink for outlines, accent blue, skin for figures, and the X, Y and Z colours in
// that order, indexed 0 to 2.
const QColor kInk(0x2b, 0x33, 0x40);
const QColor kAccent(0x2f, 0x7d, 0xd1);
const QColor kSkin(0xf2, 0xc4, 0xa4);
const QColor kAxisColours[3] = {QColor(0xd6, 0x3b, 0x3b), QColor(0x3a, 0xa6, 0x4a), QColor(0x2f, 0x6f, 0xd6)};

QPen InkPen(qreal width = 1.6) { return QPen(kInk, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

// Draws the shaft, then a filled head whose tip sits 1.5 units past to and whose base is 3.5 units
// back and 6 wide, built from the unit direction u and its normal n. It leaves the pen off and the
// brush set to colour, so callers set both again.
void Arrow(QPainter& p, QPointF from, QPointF to, const QColor& colour, qreal width = 2.0) {
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(from, to);
    const QPointF d = to - from;
    const qreal len = std::hypot(d.x(), d.y());
    // A zero-length arrow keeps only its shaft, as there is no direction for a head.
    if (len <= 0) return;
    const QPointF u = d / len, n(-u.y(), u.x());
    QPolygonF head{to + u * 1.5, to - u * 3.5 + n * 3.0, to - u * 3.5 - n * 3.0};
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPolygon(head);
}

// A page whose top-right corner is cut 5 units square, with the folded flap filled grey over it.
void Sheet(QPainter& p) {
    QPainterPath page;
    page.moveTo(5, 2.5);
    page.lineTo(14.5, 2.5);
    page.lineTo(19.5, 7.5);
    page.lineTo(19.5, 21.5);
    page.lineTo(5, 21.5);
    page.closeSubpath();
    p.setPen(InkPen(1.4));
    p.setBrush(Qt::white);
    p.drawPath(page);
    p.setBrush(QColor(0xdd, 0xe3, 0xea));
    p.drawPolygon(QPolygonF{QPointF(14.5, 2.5), QPointF(14.5, 7.5), QPointF(19.5, 7.5)});
}

void PaintNew(QPainter& p) {
    Sheet(p);
    p.setPen(QPen(QColor(0xf0, 0xb0, 0x20), 1.8, Qt::SolidLine, Qt::RoundCap));
    const QPointF c(9.5, 14.5);
    // Four lines through one centre at 0°, 45°, 90° and 135°, each 7.2 units long, make an
    // eight-pointed star on the page.
    for (int i = 0; i < 4; ++i) {
        const qreal a = i * M_PI / 4;
        p.drawLine(c + QPointF(std::cos(a), std::sin(a)) * 3.6, c - QPointF(std::cos(a), std::sin(a)) * 3.6);
    }
}

void PaintOpen(QPainter& p) {
    p.setPen(InkPen(1.4));
    p.setBrush(QColor(0xe8, 0xb8, 0x4a));
    QPainterPath back;
    back.moveTo(2.5, 6);
    back.lineTo(9, 6);
    back.lineTo(11, 8);
    back.lineTo(19.5, 8);
    back.lineTo(19.5, 19.5);
    back.lineTo(2.5, 19.5);
    back.closeSubpath();
    p.drawPath(back);
    p.setBrush(QColor(0xf6, 0xd3, 0x7a));
    // The front flap reaches 22.5, past the back's right edge at 19.5, so the folder reads as
    // opened.
    p.drawPolygon(QPolygonF{QPointF(2.5, 19.5), QPointF(6, 11.5), QPointF(22.5, 11.5), QPointF(19.5, 19.5)});
}

// Accent body with a white band at the top holding a dark notch, and a grey band at the bottom.
void PaintSave(QPainter& p) {
    p.setPen(InkPen(1.4));
    p.setBrush(kAccent);
    p.drawRoundedRect(QRectF(3, 3, 18, 18), 2, 2);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(6.5, 3, 11, 7));
    p.setBrush(QColor(0xdd, 0xe3, 0xea));
    p.drawRect(QRectF(6.5, 14, 11, 7));
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    p.drawRect(QRectF(13.5, 4.5, 2.5, 4));
}

void PaintAxisFree(QPainter& p) {
    // Coloured arrows for X, Y and Z from one centre, plus two thinner ink arrows to the left and
    // down.
    const QPointF c(12, 12);
    Arrow(p, c, QPointF(21, 12), kAxisColours[0], 1.8);
    Arrow(p, c, QPointF(12, 3), kAxisColours[1], 1.8);
    Arrow(p, c, QPointF(4.5, 19.5), kAxisColours[2], 1.8);
    Arrow(p, c, QPointF(3, 12), kInk, 1.2);
    Arrow(p, c, QPointF(12, 21), kInk, 1.2);
}

// The letter is centred in a 10 × 10 box around at; the 9-pixel size is in design units, so it
// scales with the icon.
void AxisLetter(QPainter& p, const QString& letter, QPointF at, const QColor& colour) {
    QFont f;
    f.setFamily(QStringLiteral("DejaVu Sans"));
    f.setBold(true);
    f.setPixelSize(9);
    p.setFont(f);
    p.setPen(colour);
    p.drawText(QRectF(at.x() - 5, at.y() - 5, 10, 10), Qt::AlignCenter, letter);
}

// axis 0 draws a horizontal double arrow with X, 1 a vertical one with Y, and any other value a
// diagonal one with Z; callers pass 0, 1 or 2, which index kAxisColours.
void PaintAxis(QPainter& p, int axis) {
    const QColor c = kAxisColours[axis];
    if (axis == 0) {
        Arrow(p, QPointF(12, 15), QPointF(21.5, 15), c);
        Arrow(p, QPointF(12, 15), QPointF(2.5, 15), c);
        AxisLetter(p, QStringLiteral("X"), QPointF(12, 7), c);
    } else if (axis == 1) {
        Arrow(p, QPointF(9, 12), QPointF(9, 2.5), c);
        Arrow(p, QPointF(9, 12), QPointF(9, 21.5), c);
        AxisLetter(p, QStringLiteral("Y"), QPointF(17.5, 12), c);
    } else {
        Arrow(p, QPointF(11, 13), QPointF(19.5, 4.5), c);
        Arrow(p, QPointF(11, 13), QPointF(3.5, 20.5), c);
        AxisLetter(p, QStringLiteral("Z"), QPointF(6, 7), c);
    }
}

// A limb bent at its joint, with the turn it makes there.
void PaintJoint(QPainter& p) {
    const QPointF shoulder(4.5, 5), elbow(10, 15), wrist(20, 11.5);
    // Each limb is stroked twice, a wide ink line and then a narrower skin line, which gives it an
    // outline.
    QPen limb(kInk, 5.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(limb);
    p.drawPolyline(QPolygonF{shoulder, elbow, wrist});
    limb.setColor(kSkin);
    limb.setWidthF(3.2);
    p.setPen(limb);
    p.drawPolyline(QPolygonF{shoulder, elbow, wrist});
    // The turn: an arc about the joint, in the angle between the two bones.
    p.setPen(QPen(kAccent, 1.6, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    const qreal r = 9.5;
    // drawArc counts sixteenths of a degree anticlockwise from three o'clock: 38 * 16 starts at
    // 38° and 48 * 16 sweeps on to 86°.
    p.drawArc(QRectF(elbow.x() - r, elbow.y() - r, 2 * r, 2 * r), 38 * 16, 48 * 16);
    // onArc turns an angle in the same convention into a point on the circle; sin is negated
    // because screen y grows downward.
    auto onArc = [&](qreal degrees) {
        const qreal a = qDegreesToRadians(degrees);
        return elbow + QPointF(std::cos(a), -std::sin(a)) * r;
    };
    // The arrow runs along the circle from 84° to 96°, past the arc's end at 86°, so its head
    // shows which way the joint turns.
    Arrow(p, onArc(84), onArc(96), kAccent, 1.6);
    p.setPen(InkPen(1.2));
    p.setBrush(kAccent);
    // The joint dot comes last so it covers the point where the bones and the arc meet.
    p.drawEllipse(elbow, 2.6, 2.6);
}

// The joint's range: the same elbow, its arc of travel ending against a stop.
void PaintJointLimits(QPainter& p) {
    const QPointF shoulder(4.5, 5), elbow(10, 15), wrist(20, 11.5);
    QPen limb(kInk, 5.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(limb);
    p.drawPolyline(QPolygonF{shoulder, elbow, wrist});
    limb.setColor(kSkin);
    limb.setWidthF(3.2);
    p.setPen(limb);
    p.drawPolyline(QPolygonF{shoulder, elbow, wrist});
    const qreal r = 9.5;
    auto onArc = [&](qreal degrees, qreal radius) {
        const qreal a = qDegreesToRadians(degrees);
        return elbow + QPointF(std::cos(a), -std::sin(a)) * radius;
    };
    p.setPen(QPen(kAccent, 1.6, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Sweeps 58°, from 38° to 96°, so the arc ends exactly where the stop bar is drawn.
    p.drawArc(QRectF(elbow.x() - r, elbow.y() - r, 2 * r, 2 * r), 38 * 16, 58 * 16);
    // The stop: a bar across the arc's end.
    p.setPen(QPen(kInk, 2.2, Qt::SolidLine, Qt::RoundCap));
    // The stop is a radial bar at 96°, from 3.2 units inside the arc to 3.2 outside.
    p.drawLine(onArc(96, r - 3.2), onArc(96, r + 3.2));
    p.setPen(InkPen(1.2));
    p.setBrush(kAccent);
    p.drawEllipse(elbow, 2.6, 2.6);
}

// A sphere of latitude and longitude rings, the subject of the four shading icons.
QPointF SpherePoint(qreal lat, qreal lon) {
    const QPointF c(12, 12);
    const qreal r = 9;
    // A slight tilt so the rings read as a ball.
    const qreal x = std::cos(lat) * std::sin(lon), y = std::sin(lat), z = std::cos(lat) * std::cos(lon);
    // lat and lon are radians; t rotates the unit-sphere point about the horizontal axis and depth
    // is then dropped. Example: lat 0 and lon 0 give y2 = -sin 0.35 ≈ -0.34, which lands at about
    // (12, 15.1).
    const qreal t = 0.35;
    const qreal y2 = y * std::cos(t) - z * std::sin(t);
    return c + QPointF(x * r, -y2 * r);
}

void PaintPoints(QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    for (int i = -2; i <= 2; ++i) {
        for (int j = 0; j < 8; ++j) {
            const qreal lat = i * M_PI / 6, lon = j * M_PI / 4;
            // cos(lon)·cos(lat) is the point's depth before the tilt; points below -0.2 lie well
            // behind the ball and are left out.
            if (std::cos(lon) * std::cos(lat) < -0.2) continue;
            p.drawEllipse(SpherePoint(lat, lon), 1.1, 1.1);
        }
    }
    // The pole is added once, because the loops stop at ±60° and every longitude meets there.
    p.drawEllipse(SpherePoint(M_PI / 2, 0), 1.1, 1.1);
}

void PaintWireframe(QPainter& p) {
    p.setPen(QPen(kInk, 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(12, 12), 9, 9);
    for (int i = -2; i <= 2; ++i) {
        QPolygonF ring;
        // Each latitude ring takes 33 points, k·π/16 for k up to 32, so it closes on its start.
        for (int k = 0; k <= 32; ++k) ring << SpherePoint(i * M_PI / 6, k * M_PI / 16);
        p.drawPolyline(ring);
    }
    for (int j = 0; j < 4; ++j) {
        QPolygonF meridian;
        // Each meridian runs 33 points from -90° to 90° latitude at one of the longitudes 0°, 45°,
        // 90° and 135°.
        for (int k = 0; k <= 32; ++k) meridian << SpherePoint(-M_PI / 2 + k * M_PI / 32, j * M_PI / 4);
        p.drawPolyline(meridian);
    }
}

void PaintFlat(QPainter& p) {
    // Facets of a ball lit from the upper left, each one flat grey.
    const QPointF light(-0.5, 0.6);
    p.setPen(QPen(QColor(0x55, 0x60, 0x70), 0.5));
    // Six 30° bands of latitude by eight 22.5° bands of longitude cover -90° to 90° in both, which
    // is the half facing the viewer before the tilt.
    for (int i = -3; i < 3; ++i) {
        for (int j = -4; j < 4; ++j) {
            const qreal lat0 = i * M_PI / 6, lat1 = (i + 1) * M_PI / 6;
            const qreal lon0 = j * M_PI / 8, lon1 = (j + 1) * M_PI / 8;
            const qreal latm = (lat0 + lat1) / 2, lonm = (lon0 + lon1) / 2;
            const qreal nx = std::cos(latm) * std::sin(lonm), ny = std::sin(latm);
            // Brightness is 0.45 plus the dot product of the facet-centre normal (x and y only)
            // with the light, clamped to 0–1, so g spans 90 to 240. Example: lit 1 gives g 240 and
            // the colour (240, 245, 255).
            const qreal lit = qBound(0.0, 0.45 + nx * light.x() + ny * light.y(), 1.0);
            const int g = int(90 + lit * 150);
            p.setBrush(QColor(g, g + 5 > 255 ? 255 : g + 5, qMin(255, g + 15)));
            p.drawPolygon(QPolygonF{SpherePoint(lat0, lon0), SpherePoint(lat0, lon1), SpherePoint(lat1, lon1),
                                    SpherePoint(lat1, lon0)});
        }
    }
}

void PaintGouraud(QPainter& p) {
    // The focal point sits above and to the left of the centre, which puts the white highlight
    // there; it fades to dark blue at radius 13.
    QRadialGradient g(QPointF(8.5, 8), 13, QPointF(8, 7.5));
    g.setColorAt(0, Qt::white);
    g.setColorAt(0.35, QColor(0xa8, 0xc8, 0xf0));
    g.setColorAt(1, QColor(0x1d, 0x45, 0x80));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(QPointF(12, 12), 9.5, 9.5);
}

void PaintSimpleDisplay(QPainter& p) {
    // The outline box a part shows while it is dragged.
    QPen dashed(kAccent, 1.4, Qt::DashLine, Qt::FlatCap);
    // Qt measures dash patterns in pen widths, so the dashes are 2.8 units long and the gaps 2.1.
    dashed.setDashPattern({2.0, 1.5});
    p.setPen(dashed);
    p.setBrush(Qt::NoBrush);
    // Two offset squares joined corner to corner by four lines make an outline cube.
    p.drawRect(QRectF(3, 7, 12, 12));
    p.drawRect(QRectF(9, 3, 12, 12));
    p.drawLine(QPointF(3, 7), QPointF(9, 3));
    p.drawLine(QPointF(15, 7), QPointF(21, 3));
    p.drawLine(QPointF(15, 19), QPointF(21, 15));
    p.drawLine(QPointF(3, 19), QPointF(9, 15));
}

void PaintRenderMask(QPainter& p) {
    // A dark frame around a light window that is outlined in white.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x50, 0x58, 0x66));
    p.drawRect(QRectF(2, 4, 20, 16));
    p.setBrush(QColor(0xc9, 0xe2, 0xfa));
    p.drawRect(QRectF(6, 6.5, 12, 11));
    p.setPen(QPen(Qt::white, 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(6, 6.5, 12, 11));
}

void PaintRender(QPainter& p) {
    // A camera.
    p.setPen(InkPen(1.3));
    p.setBrush(QColor(0x46, 0x4e, 0x5c));
    p.drawRoundedRect(QRectF(2.5, 7, 19, 13), 2, 2);
    p.drawRect(QRectF(8, 4.5, 7, 3));
    p.setBrush(QColor(0x9c, 0xc8, 0xf5));
    p.drawEllipse(QPointF(12, 13.5), 4.4, 4.4);
    p.setBrush(Qt::white);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(10.8, 12.2), 1.2, 1.2);
    p.setBrush(QColor(0xf0, 0xb0, 0x20));
    p.drawRect(QRectF(17, 8.5, 3, 2));
}

void PaintSmooth(QPainter& p) {
    // Two limb segments whose joint becomes a smooth curve.
    p.setPen(Qt::NoPen);
    p.setBrush(kSkin);
    QPainterPath limb;
    limb.moveTo(3, 5);
    limb.lineTo(8, 3);
    limb.cubicTo(11, 11, 14, 13, 21, 14);
    limb.lineTo(21, 20);
    limb.cubicTo(12, 19, 6, 16, 3, 5);
    p.drawPath(limb);
    p.setPen(QPen(QColor(0xb0, 0x70, 0x50), 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(limb);
    // A blue arc inside the bend and a yellow plus at the upper right.
    p.setPen(QPen(kAccent, 1.4, Qt::SolidLine, Qt::RoundCap));
    p.drawArc(QRectF(5, 9, 10, 10), 200 * 16, 70 * 16);
    p.setPen(QPen(QColor(0xf0, 0xb0, 0x20), 1.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(18, 3), QPointF(18, 8));
    p.drawLine(QPointF(15.5, 5.5), QPointF(20.5, 5.5));
}

// Draws the standard figure in its own coordinates around at: head centre 7 units up, legs ending
// 11 down, arms out to ±6.5, all multiplied by scale. Example: scale 7 at (300, 180) puts the head
// at y 131 and the feet near y 257. save and restore keep the caller's transform, pen and brush.
void Figure(QPainter& p, QPointF at, qreal scale, const QColor& body) {
    p.save();
    p.translate(at);
    p.scale(scale, scale);
    p.setPen(Qt::NoPen);
    p.setBrush(kSkin);
    p.drawEllipse(QPointF(0, -7), 3, 3);
    p.setBrush(body);
    QPainterPath torso;
    torso.moveTo(-4, -3.5);
    torso.lineTo(4, -3.5);
    torso.lineTo(3, 4);
    torso.lineTo(-3, 4);
    torso.closeSubpath();
    p.drawPath(torso);
    p.setPen(QPen(body, 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(-4, -3), QPointF(-6.5, 3));
    p.drawLine(QPointF(4, -3), QPointF(6.5, 3));
    p.setPen(QPen(QColor(0x38, 0x3f, 0x5c), 2.4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(-1.7, 4), QPointF(-2.3, 11));
    p.drawLine(QPointF(1.7, 4), QPointF(2.3, 11));
    p.restore();
}

void PaintApplyCollection(QPainter& p) {
    p.setPen(InkPen(1.1));
    p.setBrush(QColor(0xe8, 0xed, 0xf3));
    // Three stacked cards, an arrow, then a figure.
    for (int i = 0; i < 3; ++i) p.drawRect(QRectF(2, 2.5 + i * 5.5, 6, 4.5));
    Arrow(p, QPointF(9.5, 12), QPointF(14, 12), QColor(0xf0, 0xa0, 0x10), 2.0);
    Figure(p, QPointF(18.5, 11), 0.85, kAccent);
}

void PaintHelp(QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent);
    p.drawEllipse(QPointF(12, 12), 10, 10);
    QFont f;
    f.setFamily(QStringLiteral("DejaVu Sans"));
    f.setBold(true);
    f.setPixelSize(15);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(2, 2, 20, 20), Qt::AlignCenter, QStringLiteral("?"));
}

void PaintWindowIcon(QPainter& p) {
    QLinearGradient bg(0, 0, 0, 24);
    bg.setColorAt(0, QColor(0x3b, 0x8e, 0xe0));
    bg.setColorAt(1, QColor(0x1b, 0x4f, 0x9a));
    p.setPen(Qt::NoPen);
    p.setBrush(bg);
    // Blue rounded square with a vertical gradient, the background for the disc and figure.
    p.drawRoundedRect(QRectF(1, 1, 22, 22), 5, 5);
    // The ground disc and the posed figure.
    p.setBrush(QColor(255, 255, 255, 60));
    p.drawEllipse(QPointF(12, 20), 7, 1.8);
    Figure(p, QPointF(12, 11), 0.85, QColor(0xf5, 0x9e, 0x2b));
}

// Tree icons: 6 character, 8 part, 10 sun, 12 point light; the next index is the same
// picture highlighted for the selected row.
void PaintTreeIcon(QPainter& p, int index) {
    // Odd indices are the selected forms and index / 2 picks the picture: index 9 gives case 4, a
    // part, with the lighter skin. Indices 0–5 and any index beyond the listed cases fall to the
    // generic box.
    const bool selected = index % 2 == 1;
    switch (index / 2) {
    case 3:
        Figure(p, QPointF(12, 11), 1.05, selected ? QColor(0xf5, 0x9e, 0x2b) : kAccent);
        break;
    case 4: {  // a part: a limb segment
        p.setPen(QPen(QColor(0xb0, 0x70, 0x50), 1.4));
        p.setBrush(selected ? QColor(0xfa, 0xd8, 0xbc) : kSkin);
        p.drawRoundedRect(QRectF(4, 8, 16, 8), 4, 4);
        p.setBrush(QColor(0x46, 0x4e, 0x5c));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(5.5, 12), 2.5, 2.5);
        break;
    }
    case 5: {  // the sun
        p.setPen(QPen(QColor(0xf0, 0x9a, 0x10), 2.0, Qt::SolidLine, Qt::RoundCap));
        for (int i = 0; i < 8; ++i) {
            const qreal a = i * M_PI / 4;
            const QPointF d(std::cos(a), std::sin(a));
            p.drawLine(QPointF(12, 12) + d * 7.5, QPointF(12, 12) + d * 10.5);
        }
        p.setPen(Qt::NoPen);
        p.setBrush(selected ? QColor(0xff, 0xe0, 0x40) : QColor(0xff, 0xc8, 0x20));
        p.drawEllipse(QPointF(12, 12), 5.5, 5.5);
        break;
    }
    case 6: {  // a point light: a bulb
        p.setPen(QPen(kInk, 1.2));
        p.setBrush(selected ? QColor(0xff, 0xf2, 0xa0) : QColor(0xff, 0xe4, 0x70));
        p.drawEllipse(QPointF(12, 9.5), 6.5, 6.5);
        p.setBrush(QColor(0x9a, 0xa3, 0xad));
        p.drawRect(QRectF(9, 15.5, 6, 5));
        break;
    }
    default: {  // a generic node: a small box
        p.setPen(InkPen(1.3));
        p.setBrush(selected ? QColor(0xc9, 0xe2, 0xfa) : QColor(0xe8, 0xed, 0xf3));
        p.drawRect(QRectF(5, 5, 14, 14));
        break;
    }
    }
}

// The name in a bold serif with a line of Japanese under it, as the splash and the about
// picture carry it; each text is placed left-aligned, centred down its box.
struct TextBox {
    // pixelSize is in the painter's logical pixels, like box.
    QRectF box;
    int pixelSize;
};
// The first line always reads Corvina in white inside name.box; only the second line's text and
// colour vary. A CJK serif is listed after the Latin one as the title font's fallback.
void Wordmark(QPainter& p, const TextBox& name, const TextBox& line, const QColor& lineColour, const QString& text) {
    QFont title;
    title.setFamilies({QStringLiteral("DejaVu Serif"), QStringLiteral("Noto Serif CJK JP")});
    title.setPixelSize(name.pixelSize);
    title.setBold(true);
    p.setFont(title);
    p.setPen(Qt::white);
    p.drawText(name.box, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Corvina"));
    QFont sub;
    sub.setFamilies(JapaneseFontFamilies());
    sub.setPixelSize(line.pixelSize);
    p.setFont(sub);
    p.setPen(lineColour);
    p.drawText(line.box, Qt::AlignLeft | Qt::AlignVCenter, text);
}

}  // namespace

// Maps a command id to its painting function; kIdRender and kIdRenderMenu share the camera, and an
// unknown id gives a null QIcon.
QIcon CommandIcon(int id) {
    switch (id) {
    case kIdFileNew: return Painted(PaintNew);
    case kIdFileOpen: return Painted(PaintOpen);
    case kIdFileSave: return Painted(PaintSave);
    case kIdAxisFree: return Painted(PaintAxisFree);
    case kIdAxisX: return Painted([](QPainter& p) { PaintAxis(p, 0); });
    case kIdAxisY: return Painted([](QPainter& p) { PaintAxis(p, 1); });
    case kIdAxisZ: return Painted([](QPainter& p) { PaintAxis(p, 2); });
    case kIdJointMode: return Painted(PaintJoint);
    case kIdJointLimits: return Painted(PaintJointLimits);
    case kIdShadePoints: return Painted(PaintPoints);
    case kIdShadeWireframe: return Painted(PaintWireframe);
    case kIdShadeFlat: return Painted(PaintFlat);
    case kIdShadeGouraud: return Painted(PaintGouraud);
    case kIdSimpleDisplay: return Painted(PaintSimpleDisplay);
    case kIdRenderMask: return Painted(PaintRenderMask);
    case kIdRender:
    case kIdRenderMenu: return Painted(PaintRender);
    case kIdSmooth: return Painted(PaintSmooth);
    case kIdApplyCollection: return Painted(PaintApplyCollection);
    case kIdHelp: return Painted(PaintHelp);
    case kIdAppAbout: return Painted(PaintWindowIcon);
    default: return {};
    }
}

QIcon TreeIcon(int index) {
    // The lambda captures index by value, so each icon and its clones keep their own picture.
    return Painted([index](QPainter& p) { PaintTreeIcon(p, index); });
}

QIcon WindowIcon() { return Painted(PaintWindowIcon); }

QImage WindowIconImage(int size) {
    // Paints through the icon engine into a transparent, premultiplied-alpha image of size × size
    // pixels.
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    WindowIcon().paint(&p, QRect(0, 0, size, size));
    return image;
}

QPixmap SplashPicture(qreal dpr) {
    // The pixmap holds logical size times dpr device pixels (840 × 640 at ratio 2); setting the
    // ratio lets every coordinate below stay logical.
    QPixmap pm(QSize(kSplashWidth, kSplashHeight) * dpr);
    pm.setDevicePixelRatio(dpr);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(0, 0, kSplashWidth, kSplashHeight);
    QLinearGradient sky(0, 0, 0, kSplashHeight);
    sky.setColorAt(0, QColor(0x1b, 0x3f, 0x7a));
    sky.setColorAt(0.65, QColor(0x5b, 0x9b, 0xdc));
    sky.setColorAt(1, QColor(0xe9, 0xd9, 0xc0));
    p.fillRect(r, sky);
    // A floor grid in perspective.
    p.setPen(QPen(QColor(255, 255, 255, 70), 1));
    const qreal horizon = 210;
    // Converging lines start 8 units apart on the horizon at y 210 and end 60 apart at the bottom,
    // all centred on x 210.
    for (int i = -10; i <= 10; ++i) p.drawLine(QPointF(210 + i * 8, horizon), QPointF(210 + i * 60, kSplashHeight));
    for (int k = 1; k < 8; ++k) {
        // Cross lines crowd toward the horizon as k² grows: k 1 gives y ≈ 212.2, k 3 ≈ 230.2, and
        // k 7, not drawn, would land on the bottom edge at 320.
        const qreal y = horizon + (kSplashHeight - horizon) * (k * k) / 49.0;
        p.drawLine(QPointF(0, y), QPointF(kSplashWidth, y));
    }
    // The figure, large, with a soft shadow.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 60));
    // The shadow is centred under the figure's feet, which end near y 257 at this scale.
    p.drawEllipse(QPointF(300, 262), 48, 9);
    Figure(p, QPointF(300, 180), 7.0, QColor(0xf5, 0x9e, 0x2b));
    // The name.
    Wordmark(p, {QRectF(28, 40, 260, 70), 54}, {QRectF(32, 108, 260, 24), 16}, QColor(0xe8, 0xf0, 0xff),
             QCoreApplication::translate("Artwork", "ポーズをつけて、レンダリング"));
    p.setPen(QColor(255, 255, 255, 150));
    p.setBrush(Qt::NoBrush);
    // The half-pixel inset keeps the 1-pixel frame inside the picture's edges.
    p.drawRect(r.adjusted(0.5, 0.5, -0.5, -0.5));
    return pm;
}

void PaintProgressFrame(QPainter& p, const QRectF& rect, int frame) {
    // A row of dots with a bright one travelling across and back, the figure beside it.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const int dots = 9;
    // The nine dots fill the middle 60% of the width, starting 20% in, each centred in its step.
    const qreal step = rect.width() * 0.6 / dots;
    const qreal y = rect.center().y();
    const int cycle = 2 * (dots - 1);
    // lit walks from 0 to 8 and back over one loop. With cycle 16 and 16 frames, lit equals frame
    // % 16 and is folded once it reaches 9. Example: frame 10 gives 10, folded to 16 − 10 = 6.
    int lit = (frame % kProgressFrames) * cycle / kProgressFrames;
    if (lit >= dots) lit = cycle - lit;
    for (int i = 0; i < dots; ++i) {
        const qreal x = rect.left() + rect.width() * 0.2 + step * (i + 0.5);
        const int distance = std::abs(i - lit);
        // Dots shrink by 1.5 and lose 45 alpha per step away from the lit one, with floors at
        // radius 2 and alpha 70: distance 3 gives alpha 120, and distance 5 or more gives 70.
        const qreal radius = qMax(2.0, rect.height() * 0.22 - distance * 1.5);
        QColor c = distance == 0 ? QColor(0xf5, 0x9e, 0x2b) : kAccent;
        c.setAlpha(qMax(70, 255 - distance * 45));
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawEllipse(QPointF(x, y), radius, radius);
    }
    p.restore();
}

QCursor DragCursor(int id, qreal dpr) {
    // An arrow carrying a thumbnail card; the card gets a green plus where a drop applies
    // the entry and a red "no" sign elsewhere. The hot spot is the arrow's tip.
    constexpr int kSide = 32;
    // A 32 × 32 logical square at the given ratio, transparent outside the shapes.
    QPixmap pm(QSize(kSide, kSide) * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath arrow;
    // The arrow's tip is at (1, 1), the same point later given to QCursor as the hot spot.
    arrow.moveTo(1, 1);
    arrow.lineTo(1, 17);
    arrow.lineTo(5, 13.5);
    arrow.lineTo(8, 20);
    arrow.lineTo(10.5, 19);
    arrow.lineTo(7.5, 12.5);
    arrow.lineTo(12.5, 12.5);
    arrow.closeSubpath();
    p.setPen(QPen(Qt::black, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::white);
    p.drawPath(arrow);
    const QRectF card(13, 14, 14, 12);
    p.setPen(QPen(kInk, 1.2));
    p.setBrush(QColor(0xe8, 0xed, 0xf3));
    p.drawRect(card);
    p.setPen(Qt::NoPen);
    p.setBrush(kSkin);
    p.drawEllipse(QPointF(18, 18.5), 2.2, 2.2);
    // Any id other than kDragCursorDrop gets the red no sign.
    if (id == kDragCursorDrop) {
        p.setBrush(QColor(0x2e, 0x9e, 0x44));
        p.setPen(QPen(Qt::white, 1.2));
        p.drawEllipse(QPointF(25, 25), 5.5, 5.5);
        p.setPen(QPen(Qt::white, 2.0, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(25, 22), QPointF(25, 28));
        p.drawLine(QPointF(22, 25), QPointF(28, 25));
    } else {
        p.setBrush(Qt::white);
        p.setPen(QPen(QColor(0xd0, 0x2b, 0x2b), 2.0));
        p.drawEllipse(QPointF(25, 25), 5.5, 5.5);
        // The slash crosses the circle from lower left to upper right.
        p.drawLine(QPointF(21.2, 28.8), QPointF(28.8, 21.2));
    }
    // Painting ends before the pixmap becomes the cursor.
    p.end();
    return QCursor(pm, 1, 1);
}

QPixmap AboutPicture(qreal dpr) {
    QPixmap pm(QSize(kAboutWidth, kAboutHeight) * dpr);
    pm.setDevicePixelRatio(dpr);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(0, 0, kAboutWidth, kAboutHeight);
    QLinearGradient wall(0, 0, 0, kAboutHeight);
    wall.setColorAt(0, QColor(0x24, 0x2a, 0x3a));
    wall.setColorAt(0.7, QColor(0x4a, 0x55, 0x72));
    wall.setColorAt(1, QColor(0x8b, 0x7e, 0x6c));
    p.fillRect(r, wall);
    // A studio: a spotlight cone over a turntable with three figures on it.
    QRadialGradient spot(QPointF(210, 250), 190);
    spot.setColorAt(0, QColor(255, 244, 214, 120));
    spot.setColorAt(1, QColor(255, 244, 214, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(spot);
    QPainterPath cone;
    cone.moveTo(190, 0);
    cone.lineTo(230, 0);
    cone.lineTo(360, 285);
    cone.lineTo(60, 285);
    cone.closeSubpath();
    p.drawPath(cone);
    // Two ellipses 6 units apart, with the darker one lower, give the turntable its edge.
    p.setBrush(QColor(0x1c, 0x20, 0x2c));
    p.drawEllipse(QPointF(210, 292), 150, 26);
    p.setBrush(QColor(0x5a, 0x64, 0x7e));
    p.drawEllipse(QPointF(210, 286), 150, 26);
    p.setBrush(QColor(0, 0, 0, 70));
    // One soft shadow under each figure's x position.
    for (qreal x : {130.0, 210.0, 290.0}) p.drawEllipse(QPointF(x, 284), 30, 6);
    Figure(p, QPointF(130, 212), 6.0, kAccent);
    // The middle figure is larger and stands higher than the two beside it.
    Figure(p, QPointF(210, 200), 7.2, QColor(0xf5, 0x9e, 0x2b));
    Figure(p, QPointF(290, 212), 6.0, QColor(0xc9, 0x4f, 0x7c));
    // Three light markers around the stage, as the scene shows them.
    for (const QPointF& at : {QPointF(60, 120), QPointF(360, 110), QPointF(330, 40)}) {
        QRadialGradient glow(at, 14);
        glow.setColorAt(0, QColor(255, 250, 220));
        glow.setColorAt(1, QColor(255, 220, 120, 0));
        p.setBrush(glow);
        p.drawEllipse(at, 14, 14);
    }
    Wordmark(p, {QRectF(24, 18, 300, 52), 40}, {QRectF(27, 68, 300, 20), 14}, QColor(0xdc, 0xe4, 0xf4),
             QCoreApplication::translate("Artwork", "キャラクタ ポーズ スタジオ"));
    p.end();
    return pm;
}

}  // namespace corvina::gui
