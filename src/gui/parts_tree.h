#pragma once
// The parts tree of the main view: the document's outline as a Qt item model, shown in a
// tree view with check boxes. The model reads the outline and follows it as an observer;
// the only change it makes itself is a box the user ticks. The view shows the outline's
// selection and expansion, and says what the user does (a click, a new selection, the
// Delete key) in signals; what core does to the outline never raises them.
#include <QAbstractItemModel>
#include <QTreeView>
#include <functional>

#include "scene/outline.h"

namespace corvina::gui {

class CPartsModel final : public QAbstractItemModel, private scene::IOutlineObserver {
    Q_OBJECT
public:
    // The item's id in the outline, on every index.
    static constexpr int kIdRole = Qt::UserRole;

    explicit CPartsModel(scene::Outline& outline, QObject* parent = nullptr);
    ~CPartsModel() override;

    // Where the icons of the shared 16-pixel list come from (index → icon).
    using IconSource = std::function<QIcon(int)>;
    void SetIconSource(IconSource source);

    // Stops following the outline, which is about to go; the model is then empty.
    void Detach();
    scene::Outline* Outline() const { return m_outline; }

    QModelIndex IndexOf(scene::OutlineId item) const;
    scene::OutlineId IdOf(const QModelIndex& index) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    // The outline's selection, an item's expansion, or an item to bring into sight: the
    // view follows.
    void SelectionFollowed(scene::OutlineId item);
    void ExpansionFollowed(scene::OutlineId item, bool expanded);
    void ShowFollowed(scene::OutlineId item);
    // Around a removal or a reset, when the view would move its selection by itself (to a
    // neighbour of a removed row): what it does then is not the user's.
    void RowsGoing();
    void RowsGone();

private:
    void ItemAboutToBeAdded(scene::OutlineId parent, int row) override;
    void ItemAdded(scene::OutlineId item) override;
    void ItemAboutToBeRemoved(scene::OutlineId item) override;
    void ItemRemoved(scene::OutlineId parent, int row) override;
    void AboutToClear() override;
    void Cleared() override;
    void ItemRelabelled(scene::OutlineId item) override;
    void ItemChecked(scene::OutlineId item) override;
    void ItemImageChanged(scene::OutlineId item) override;
    void ItemExpansionChanged(scene::OutlineId item) override;
    void SelectionChanged(scene::OutlineId selected) override;
    void ItemToBeShown(scene::OutlineId item) override;
    void Changed(scene::OutlineId item, const QList<int>& roles);

    scene::Outline* m_outline;
    scene::OutlineId m_selected = scene::kNoItem;  // whose icon shows selected
    IconSource m_icons;
};

class CPartsTree final : public QTreeView {
    Q_OBJECT
public:
    explicit CPartsTree(scene::Outline& outline, QWidget* parent = nullptr);

    CPartsModel& Model() const { return *m_model; }
    // The row of an outline item, for the window code and the tests.
    QModelIndex IndexOf(scene::OutlineId item) const { return m_model->IndexOf(item); }

signals:
    // The user clicked in the tree (a check box among other places); the check marks are
    // examined later, once the click is done.
    void Clicked();
    // The user selected another item (kNoItem: none).
    void SelectionChangedTo(scene::OutlineId item);
    // The Delete key was pressed in the tree.
    void DeletePressed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // The outline's own changes shown here are not the user's: they raise no signal.
    class Quiet;
    void FollowSelection(scene::OutlineId item);
    void FollowExpansion(scene::OutlineId item, bool expanded);
    // Every item as open as the outline says (after a reset or an insertion).
    void FollowAllExpansion();

    CPartsModel* m_model;
    int m_quiet = 0;
};

}  // namespace corvina::gui
