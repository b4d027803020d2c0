// The list box's view: a Qt list with one uniform line height, which the model shares so that a
// click sent by the program selects the line a real click would.
#include <QListWidget>
#include <QScrollBar>

#include "platform/qt/ControlViews.h"
#include "platform/qt/Fonts.h"

namespace pmqt {

namespace {

// Shows a list box window as a Qt list and keeps the two in step in both directions. refresh()
// copies the model's texts, selection, hidden rows, cursor and top line into the widget, while the
// widget's signals carry the user's selecting and scrolling back to the model. updating_ keeps the
// selection signals that refresh() itself causes from going back as user choices. Row height comes
// from one function, font height plus 2 pels, which listItemHeight also hands out, so a 16-pel
// font gives 18 in both places.
int lineHeight(HWND box) {
    return QFontMetrics(pmqt::fontOfWindow(box)).height() + 2;
}

class ListBoxView final : public KeyForwarding<QListWidget>, public View {
public:
    ListBoxView(HWND hwnd, QWidget* parent) : KeyForwarding<QListWidget>(parent), View(hwnd) {
        setUniformItemSizes(true);
        setFrameStyle(QFrame::Box | QFrame::Plain);
        setHorizontalScrollBarPolicy(styleOf(hwnd) & LS_HORZSCROLL ? Qt::ScrollBarAsNeeded
                                                                   : Qt::ScrollBarAlwaysOff);
        setSelectionMode(styleOf(hwnd) & LS_MULTIPLESEL ? MultiSelection : SingleSelection);
        setVerticalScrollMode(ScrollPerItem);
        connect(this, &QListWidget::itemSelectionChanged, this, [this] { userSelected(); });
        connect(verticalScrollBar(), &QScrollBar::valueChanged, this,
                [this](int row) { win::listBoxUserScrolled(this->hwnd(), row); });
        refresh();
    }
    QWidget* widget() override { return this; }

    void refresh() override {
        const ListItems* items = win::listBoxItems(hwnd());
        if (!items) return;
        // setSelected and removing items can emit itemSelectionChanged at once, with the rows only
        // half copied; userSelected() ignores these until the flag is cleared.
        updating_ = true;
        applyLook(*this, hwnd(), QPalette::Base);
        const int height = lineHeight(hwnd());
        // Only the difference in count is removed or added, at the end; the rows that stay are
        // overwritten below. takeItem gives up ownership, hence the delete.
        while (count() > items->count())
            delete takeItem(count() - 1);
        while (count() < items->count())
            addItem(QString());
        for (LONG i = 0; i < items->count(); ++i) {
            QListWidgetItem* it = item(i);
            it->setText(QString::fromStdString(*items->text(i)));
            it->setSizeHint(QSize(0, height));
            it->setSelected(items->isSelected(i));
            if (isRowHidden(i) != items->isHidden(i)) setRowHidden(i, items->isHidden(i));
        }
        // NoUpdate moves the current row without touching the selection just copied.
        if (items->cursor() != LIT_NONE) setCurrentRow(items->cursor(), QItemSelectionModel::NoUpdate);
        verticalScrollBar()->setValue(items->rowOf(win::listBoxTop(hwnd())));
        updating_ = false;
    }

protected:
    HWND keyWindow() const override { return hwnd(); }
    void mousePressEvent(QMouseEvent* e) override {
        forwardMouse(hwnd(), this, e, [&] { QListWidget::mousePressEvent(e); });
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        forwardMouse(hwnd(), this, e, [&] { QListWidget::mouseReleaseEvent(e); });
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        forwardMouse(hwnd(), this, e, [&] { QListWidget::mouseDoubleClickEvent(e); });
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        forwardMouse(hwnd(), this, e, [&] { QListWidget::mouseMoveEvent(e); });
    }

private:
    // Reports the state of every row, not just the changed ones: with rows 0 to 3 and only row 2
    // selected, the first pass sends 2 as on, the second 0, 1 and 3 as off.
    void userSelected() {
        if (updating_) return;
        // Selections first: in a single-selection box the model then drops the old one itself, and
        // the owner hears of one change.
        for (bool on : {true, false})
            for (int i = 0; i < count(); ++i)
                if (item(i)->isSelected() == on) win::listBoxUserSelect(hwnd(), i, on);
    }

    bool updating_ = false;
};

} // namespace

std::unique_ptr<View> createListBoxView(HWND hwnd, QWidget* parent) {
    return std::make_unique<ListBoxView>(hwnd, parent);
}

LONG listItemHeight(HWND box) {
    return lineHeight(box);
}

} // namespace pmqt
