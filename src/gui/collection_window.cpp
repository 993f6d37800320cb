/*
 * Shows a vertical list of collection entries, each a thumbnail with text, and lets the user apply
 * one by double-click, by dragging it into the 3D view or, for kept poses, from a context menu.
 * For the document's character it also lists the user's kept poses under a heading. The whole list
 * is painted once into the off-screen strip m_image; paintEvent copies that strip below
 * kCollectionStripTop and overlays the selection mark. m_strip holds the entries and the press,
 * drag and release state and decides when a drag applies, while this class maps mouse events to
 * it. A new listing bumps m_listGeneration and a width change differs from m_builtWidth; either
 * leads to RebuildStrip.
 */
#include "gui/collection_window.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include "gui/artwork.h"
#include "gui/dialog_units.h"
#include "gui/surface_image.h"
#include "gui/text_seam.h"
#include "imaging/bmp.h"
#include "imaging/jpeg.h"
#include "platform/os/files.h"
#include "scene/collection.h"
#include "scene/context.h"
#include "scene/main_doc.h"
#include "scene/messages.h"
#include "scene/pose_library.h"
#include "services/pose_folder.h"

namespace corvina::gui {

namespace {

// The dialog this window was designed as, before it fits itself to its list.
constexpr int kDesignWidthUnits = 105, kDesignHeightUnits = 167;

// Colours of the entry borders, of the selection fill that is merged into the strip, and of the
// selection frame.
const QColor kBandBorder(64, 64, 64);
const QColor kSelectionFill(0, 0, 128);
const QColor kSelectionFrame(255, 255, 0);

QRect ToQRect(const window_rules::StripRect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }

// A 1-pixel border inside the rectangle, right and bottom exclusive.
void FrameRect(QPainter& p, const QRect& r, const QColor& colour) {
    // QRect's right() and bottom() are left + width − 1 and top + height − 1, so all four lines
    // stay inside r; an empty rectangle draws nothing.
    if (r.width() <= 0 || r.height() <= 0) return;
    p.fillRect(QRect(r.left(), r.top(), r.width(), 1), colour);
    p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), colour);
    p.fillRect(QRect(r.left(), r.top(), 1, r.height()), colour);
    p.fillRect(QRect(r.right(), r.top(), 1, r.height()), colour);
}

// The thumbnail, decoded by our own decoder; a null image when it is missing or does not
// decode.
QImage Thumbnail(const std::string& picture) {
    // The picture's bytes come from the archive and are decoded as JPEG into a 32-bit XRGB
    // surface, then copied into a QImage.
    const std::optional<std::vector<char>> bytes = scene::ReadArchiveEntry(picture);
    if (!bytes) return {};
    const Ref<dd::Surface> surface = imaging::DecodeJpeg(
        std::span(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size() - 1), dd::kFormatXrgb32);
    if (!surface) return {};
    return CopySurfaceImage(*surface);
}

QImage PoseThumbnail(const std::vector<uint8_t>& bmp) {
    // An entry without thumbnail bytes gives a null image without calling the decoder.
    if (bmp.empty()) return {};
    const Ref<dd::Surface> surface = imaging::DecodeBmp(bmp);
    return surface ? CopySurfaceImage(*surface) : QImage();
}

// Background of the kept-poses heading band.
const QColor kHeadingFill(224, 224, 232);

}  // namespace

CCollectionWindow::CCollectionWindow(scene::CMainDoc& doc, QWidget* view3d, QWidget* parent)
    : CPanelPage(kDesignWidthUnits, kDesignHeightUnits, parent), m_doc(doc), m_view3d(view3d) {
    setObjectName(QStringLiteral("collection"));
    // Hidden until a list is loaded.
    resize(width(), 1);
}

QFont CCollectionWindow::TextFont() {
    QFont font;
    // The monospaced CJK face comes first and the shared Japanese families follow as fallbacks, at
    // 12 pixels.
    font.setFamilies(QStringList{QStringLiteral("Noto Sans Mono CJK JP")} + JapaneseFontFamilies());
    font.setPixelSize(12);
    return font;
}

// Returns 0 when item has a collection. Otherwise it returns -1, and the window forgets its
// entries, shrinks to 1 pixel high and hides. Kept poses are added only for the character item;
// the kNoItem test keeps an empty selection from matching an outline that has no character.
int CCollectionWindow::OnPartSelected(scene::OutlineId item) {
    m_item = item;
    if (const auto listing = scene::LoadCollectionForItem(m_doc, item)) {
        ShowListing(*listing, item != scene::kNoItem && item == m_doc.GetOutline().CharacterItem());
        return 0;
    }
    ForgetEntries();
    resize(width(), 1);
    hide();
    return -1;
}

bool CCollectionWindow::LoadDirectory(const std::string& directory) {
    const auto listing = scene::LoadCollectionDirectory(directory);
    // Unlike OnPartSelected, a failed load here neither resizes nor hides the window.
    if (!listing) {
        // The picture stays until the caller hides the window; what it offered is gone.
        ForgetEntries();
        return false;
    }
    ShowListing(*listing);
    return true;
}

void CCollectionWindow::ForgetEntries() {
    // Entries kept from the part selected before would be applied to this one.
    m_directory.clear();
    m_strip.SetEntries({});
}

void CCollectionWindow::RefreshKeptPoses() {
    // Reloads only while the character item is shown, the one case where kept poses are listed, so
    // changes to the pose folder appear.
    if (m_item != scene::kNoItem && m_item == m_doc.GetOutline().CharacterItem()) OnPartSelected(m_item);
}

void CCollectionWindow::ShowListing(const scene::CollectionListing& listing, bool withKeptPoses) {
    m_directory = listing.directory;
    std::vector<window_rules::StripEntry> entries;
    for (const scene::CollectionEntry& e : listing.entries) entries.push_back({e.model, e.picture, e.name});
    // Kept-pose thumbnails are cached by file path, which each entry carries in model, for
    // RebuildStrip to look up.
    m_poseThumbnails.clear();
    if (withKeptPoses) {
        const std::filesystem::path folder = services::UserPoseFolder();
        std::vector<window_rules::StripEntry> kept;
        std::string unreadable;
        for (const std::string& name : services::ListPoseNames(folder)) {
            const std::filesystem::path file = services::PoseFilePath(folder, name);
            const scene::PoseLoad load = scene::LoadPoseFile(file);
            if (!load.pose) {
                // Each file that cannot be read is told of once, not at every click.
                if (m_reportedUnreadable.insert(file.string()).second)
                    unreadable += (unreadable.empty() ? "" : "\n") + load.message.Sjis();
                continue;
            }
            m_poseThumbnails[file.string()] = PoseThumbnail(load.pose->thumbnail);
            kept.push_back({file.string(), {}, name, window_rules::StripKind::KeptPose});
        }
        // The heading is added whenever kept poses are shown, even when none are kept.
        entries.push_back({{}, {}, {}, window_rules::StripKind::Heading});
        entries.insert(entries.end(), kept.begin(), kept.end());
        // All unreadable files are reported together in one box, one per line, after the list is
        // built.
        if (!unreadable.empty())
            ui::MessageBox(scene::msg::Format(scene::msg::PoseListSkipped(), {unreadable}), scene::msg::PoseCaption(),
                           ui::MsgButtons::Ok, ui::MsgIcon::Warning);
    }
    m_strip.SetEntries(std::move(entries));
    m_loaded = true;
    // The new generation tells RebuildStrip and the check below that the strip still shows the old
    // list.
    ++m_listGeneration;
    // Resizing may run resizeEvent, which rebuilds only when the width changes.
    resize(width(), window_rules::CollectionWindowHeight(m_strip.Entries().size()));
    // A visible window has rebuilt for its new height already.
    if (m_builtGeneration != m_listGeneration) RebuildStrip();
    // repaint draws at once rather than queueing an update.
    repaint();
}

void CCollectionWindow::Apply() {
    const window_rules::StripEntry* entry = m_strip.Selected();
    // Nothing happens without a selection or on the heading; a kept pose goes out by signal as a
    // file name for its receiver to load.
    if (!entry) return;
    if (entry->kind == window_rules::StripKind::Heading) return;
    if (entry->kind == window_rules::StripKind::KeptPose) {
        emit PoseApplyRequested(QFile::decodeName(entry->model.c_str()), false);
        return;
    }
    // Applying a character reselects its item, which loads another list into this window.
    const std::string model = entry->model, text = entry->text;
    m_doc.OpenCollectionFile(model, text);
    emit Applied();
}

void CCollectionWindow::RebuildStrip() {
    // The selection is reset even when nothing is loaded, because the rows it referred to are
    // redrawn or gone.
    m_strip.ResetSelection();
    if (!m_loaded) return;
    m_builtGeneration = m_listGeneration;
    m_builtWidth = width();
    const int stripWidth = window_rules::StripWidth(width());
    const size_t count = m_strip.Entries().size();
    // A width too narrow for a strip, or an empty list, leaves no image, and paintEvent then draws
    // nothing.
    if (stripWidth <= 0 || count == 0) {
        m_image = QImage();
        return;
    }
    const qreal dpr = devicePixelRatioF();
    // The image is the logical strip size times dpr, and its ratio is set so that drawing stays in
    // logical pixels.
    m_image = QImage(QSize(stripWidth, window_rules::StripHeight(count)) * dpr, QImage::Format_RGB32);
    // A null image, as when Qt cannot allocate that size, ends the rebuild.
    if (m_image.isNull()) return;
    m_image.setDevicePixelRatio(dpr);
    m_image.fill(Qt::white);
    QPainter p(&m_image);
    p.setFont(TextFont());
    p.setPen(Qt::black);
    for (size_t i = 0; i < count; ++i) {
        const window_rules::StripEntry& entry = m_strip.Entries()[i];
        const QRect frame = ToQRect(window_rules::EntryFrame(i, stripWidth));
        if (entry.kind == window_rules::StripKind::Heading) {
            p.fillRect(frame, kHeadingFill);
            QFont bold = TextFont();
            bold.setBold(true);
            p.setFont(bold);
            p.drawText(frame.adjusted(8, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, tr("自分のポーズ"));
            p.setFont(TextFont());
            FrameRect(p, frame, kBandBorder);
            continue;
        }
        if (entry.kind == window_rules::StripKind::KeptPose) {
            // A kept pose starts where an entry's first text line would, and its name wraps
            // anywhere over up to three line steps.
            const window_rules::StripText line = window_rules::EntryTextLines(i, "x").front();
            p.drawText(QRect(line.x, line.y, stripWidth - line.x - 1, 3 * window_rules::kCollectionLineStep),
                       Qt::AlignLeft | Qt::AlignTop | Qt::TextWrapAnywhere, QString::fromStdString(entry.text));
            FrameRect(p, frame, kBandBorder);
            continue;
        }
        // A collection entry draws each of its text lines single-line, one line step high.
        for (const window_rules::StripText& line : window_rules::EntryTextLines(i, entry.text)) {
            p.drawText(QRect(line.x, line.y, stripWidth - line.x - 1, window_rules::kCollectionLineStep),
                       Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, FromContentName(line.text));
        }
        FrameRect(p, ToQRect(window_rules::EntryFrame(i, stripWidth)), kBandBorder);
    }
    // Thumbnails go in a second pass with smooth scaling, after all text and frames.
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    for (size_t i = 0; i < count; ++i) {
        const window_rules::StripEntry& entry = m_strip.Entries()[i];
        if (entry.kind == window_rules::StripKind::Heading) continue;
        const QImage thumb = entry.kind == window_rules::StripKind::KeptPose ? m_poseThumbnails[entry.model]
                                                                              : Thumbnail(entry.picture);
        if (thumb.isNull()) continue;
        // A picture of another size is fitted into the square, keeping its proportions.
        const QRect box = ToQRect(window_rules::ThumbnailRect(i));
        // The picture is placed at the box's top-left corner at the fitted size.
        const QSize fitted = thumb.size().scaled(box.size(), Qt::KeepAspectRatio);
        p.drawImage(QRect(box.topLeft(), fitted), thumb);
    }
}

void CCollectionWindow::paintEvent(QPaintEvent*) {
    if (m_image.isNull()) return;
    QPainter p(this);
    p.drawImage(QPoint(0, window_rules::kCollectionStripTop), m_image);
    if (m_strip.Entries().empty()) return;
    const int stripWidth = window_rules::StripWidth(width());
    const window_rules::SelectionMark mark = window_rules::MarkOfSelection(m_strip.Selection(), stripWidth);
    const QRect fill = ToQRect(mark.fill);
    if (fill.width() > 0) {
        // Navy merged with the inverted strip: white becomes navy, black text white.
        const qreal dpr = m_image.devicePixelRatio();
        // The band is cut from the strip at mark.sourceTop in device pixels, since m_image holds
        // dpr pixels per logical pixel.
        const QRect source(QPoint(fill.left(), mark.sourceTop) * dpr, fill.size() * dpr);
        QImage band = m_image.copy(source);
        band.setDevicePixelRatio(1);  // pixel for pixel into the mark
        QImage merged(source.size(), QImage::Format_RGB32);
        merged.fill(kSelectionFill);
        QPainter mp(&merged);
        // NOT source OR navy: white inverts to zero and leaves navy; black inverts to all ones and
        // becomes white.
        mp.setCompositionMode(QPainter::RasterOp_NotSourceOrDestination);
        mp.drawImage(QPoint(0, 0), band);
        mp.end();
        // The ratio is set back so the merged band fills exactly the logical fill rectangle.
        merged.setDevicePixelRatio(dpr);
        p.drawImage(fill.topLeft(), merged);
    }
    FrameRect(p, ToQRect(mark.frame), kSelectionFrame);
}

void CCollectionWindow::resizeEvent(QResizeEvent* event) {
    CPanelPage::resizeEvent(event);
    // The strip depends on the width only; the height follows the list.
    if (width() != m_builtWidth) RebuildStrip();
}

void CCollectionWindow::mousePressEvent(QMouseEvent* event) {
    // Only the left button selects or starts a drag.
    if (event->button() != Qt::LeftButton) return;
    // Qt holds the mouse for this window while the button is down.
    if (m_strip.Press(event->position().toPoint().y())) repaint();
}

void CCollectionWindow::mouseMoveEvent(QMouseEvent* event) {
    if (!m_strip.Dragging()) return;
    const QPoint global = event->globalPosition().toPoint();
    // The pointer counts as over a drop place inside this window or the 3D view, both tested from
    // global coordinates.
    bool over = rect().contains(mapFromGlobal(global));
    if (m_view3d) over = over || m_view3d->rect().contains(m_view3d->mapFromGlobal(global));
    // Move returns a cursor id only when the shape should change. The first change pushes an
    // override cursor and later ones replace it, so a single restore in EndDragCursor undoes it.
    if (const int cursor = m_strip.Move(over)) {
        const QCursor shape = DragCursor(cursor, devicePixelRatioF());
        if (m_cursorOverridden) QApplication::changeOverrideCursor(shape);
        else QApplication::setOverrideCursor(shape);
        m_cursorOverridden = true;
    }
}

void CCollectionWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !m_strip.Dragging()) return;
    bool inView = false;
    if (m_view3d && m_view3d->isVisible()) {
        const QPoint at = m_view3d->mapFromGlobal(event->globalPosition().toPoint());
        // The strict comparisons leave the view's left and top edge pixels outside, and a hidden
        // view never counts as a drop.
        inView = at.x() > 0 && at.y() > 0 && at.x() < m_view3d->width() && at.y() < m_view3d->height();
    }
    const bool apply = m_strip.Release(inView);
    // The drag cursor is restored before Apply, which may open a file or load another list.
    EndDragCursor();
    if (apply) Apply();
}

void CCollectionWindow::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) Apply();
}

void CCollectionWindow::contextMenuEvent(QContextMenuEvent* event) {
    const int y = event->pos().y();
    // Right-clicks above the strip, or on anything but a kept pose, open no menu; band is the
    // distance below the strip top divided by the band height.
    if (y <= window_rules::kCollectionStripTop) return;
    const size_t band = size_t((y - window_rules::kCollectionStripTop) / window_rules::kCollectionBand);
    if (band >= m_strip.Entries().size() || m_strip.Entries()[band].kind != window_rules::StripKind::KeptPose) return;
    // The entry under the pointer becomes the selection, as a left click would make it.
    if (m_strip.Press(y)) repaint();
    // Release(false) ends the press without applying, so the right-click only moves the selection.
    m_strip.Release(false);
    const QString file = QFile::decodeName(m_strip.Entries()[band].model.c_str());
    QMenu menu(this);
    QAction* apply = menu.addAction(tr("適用"));
    QAction* mirrored = menu.addAction(tr("左右反転して適用"));
    menu.addSeparator();
    QAction* rename = menu.addAction(tr("名前の変更…"));
    QAction* remove = menu.addAction(tr("削除…"));
    // runMenu, when set, runs the menu in place of exec; a dismissed menu returns null and emits
    // nothing.
    QAction* chosen = runMenu ? runMenu(menu, event->globalPos()) : menu.exec(event->globalPos());
    if (chosen == apply) emit PoseApplyRequested(file, false);
    else if (chosen == mirrored) emit PoseApplyRequested(file, true);
    else if (chosen == rename) emit PoseRenameRequested(file);
    else if (chosen == remove) emit PoseDeleteRequested(file);
}

void CCollectionWindow::EndDragCursor() {
    // Restores only what mouseMoveEvent pushed, so a second call does nothing.
    if (!m_cursorOverridden) return;
    QApplication::restoreOverrideCursor();
    m_cursorOverridden = false;
}

}  // namespace corvina::gui
