#pragma once
// The collection window, first page of the tab area: for the part selected in the parts
// tree, the alternatives the archive offers as a strip of bands with a thumbnail and text.
// A double-click, a drag onto the 3D view or the apply command puts the selected entry
// into the scene. The strip is drawn once per list or width into an image; painting and
// moving the selection only copy from it. Decisions live in window_rules::CollectionStrip and
// scene's collection listing; this class draws them and turns mouse events into them.
#include <QImage>
#include <functional>
#include <QPointer>
#include <map>
#include <set>
#include <string>

#include "gui/panel_page.h"
#include "platform/ui/ports.h"
#include "scene/outline.h"
#include "window_rules/collection_strip.h"

class QMenu;
class QAction;

namespace corvina::scene {
class CMainDoc;
struct CollectionListing;
}

namespace corvina::gui {

class CCollectionWindow final : public CPanelPage {
    Q_OBJECT
public:
    // view3d: where a drag may end; the document receives what is applied.
    CCollectionWindow(scene::CMainDoc& doc, QWidget* view3d, QWidget* parent = nullptr);

    // The list for an outline item: 0 when one was loaded (the window is as high as its
    // list), -1 when the item has none (the window hides itself, 1 pixel high).
    int OnPartSelected(scene::OutlineId item);
    // The list of an archive directory ("" for the top level); false when it has none, and
    // then no entries are left to apply.
    bool LoadDirectory(const std::string& directory);
    // Puts the selected entry into the scene; nothing without entries. A kept pose is asked
    // for (PoseApplyRequested): the 3D view applies it.
    void Apply();
    // Lists the user's poses again under the characters (after one was saved, renamed...).
    void RefreshKeptPoses();

    const window_rules::CollectionStrip& Strip() const { return m_strip; }
    // The drawn strip (device pixels, with the device pixel ratio set).
    const QImage& StripImage() const { return m_image; }
    // The font the texts are drawn in: the monospaced Japanese gothic we ship, 9 points.
    static QFont TextFont();
    // Runs a kept pose's context menu and answers the chosen action (null: none); QMenu::exec
    // unless a test puts its own chooser here.
    std::function<QAction*(QMenu&, const QPoint&)> runMenu;

signals:
    // An entry was applied (the document has changed).
    void Applied();
    // A kept pose (its file) to put on the character, mirrored or not; to rename; to delete.
    void PoseApplyRequested(const QString& file, bool mirrored);
    void PoseRenameRequested(const QString& file);
    void PoseDeleteRequested(const QString& file);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void ShowListing(const scene::CollectionListing& listing, bool withKeptPoses = false);
    void ForgetEntries();
    void RebuildStrip();
    void EndDragCursor();

    scene::CMainDoc& m_doc;
    QPointer<QWidget> m_view3d;
    window_rules::CollectionStrip m_strip;
    std::string m_directory;
    bool m_loaded = false;
    bool m_cursorOverridden = false;
    int m_listGeneration = 0;   // counts the lists loaded
    int m_builtGeneration = -1;  // the list the strip was drawn for
    int m_builtWidth = -1;
    QImage m_image;
    scene::OutlineId m_item = scene::kNoItem;  // the item whose list is shown
    std::map<std::string, QImage> m_poseThumbnails;  // by file, while they are listed
    std::set<std::string> m_reportedUnreadable;      // told once each
};

}  // namespace corvina::gui
