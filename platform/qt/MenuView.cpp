// Pop-up menus on screen: a Qt menu built from the menu window's items each time it opens. The
// choice is remembered and delivered, with WM_MENUEND, once the menu has closed, so that an owner
// that destroys the menu at WM_MENUEND still gets the chosen item's command. A conditional
// cascade item chooses its default item; its submenu opens from its arrow, drawn at the right
// edge where a submenu's arrow is (or from the Right key).
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QStyleOption>
#include <QTimer>
#include <map>

#include "platform/qt/ControlViews.h"
#include "platform/qt/Conversions.h"

namespace pmqt {

namespace {

constexpr int arrowZone = 24; // pels at the right of a cascade item that open its submenu

struct Choice {
    HWND menu = NULLHANDLE;
    USHORT id = 0;
};

class PopupMenu final : public QMenu {
public:
    PopupMenu(HWND menu, Choice& choice, QWidget* parent) : QMenu(parent), menu_(menu), choice_(choice) {
        build();
    }
    HWND menu() const { return menu_; }
    // The action of the item with this id here or in a submenu, and the menu holding it.
    QAction* find(USHORT id, PopupMenu** holder);

protected:
    void mouseReleaseEvent(QMouseEvent* e) override {
        QAction* a = actionAt(e->position().toPoint());
        if (a && isCascade(a) && e->position().x() >= width() - arrowZone) return openCascade(a);
        QMenu::mouseReleaseEvent(e);
    }
    void paintEvent(QPaintEvent* e) override {
        QMenu::paintEvent(e);
        QPainter p(this);
        for (QAction* a : actions())
            if (isCascade(a)) paintArrow(p, a);
    }
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Right && activeAction() && isCascade(activeAction()))
            return openCascade(activeAction());
        QMenu::keyPressEvent(e);
    }

private:
    static bool isCascade(QAction* a) { return a->property("cascade").toUInt() != 0; }
    void build();
    void addEntry(const MenuEntry& e);
    void openCascade(QAction* a);
    void paintArrow(QPainter& p, QAction* a);

    HWND menu_;
    Choice& choice_;
    std::map<HWND, PopupMenu*> cascades_;
};

void PopupMenu::build() {
    const MenuItems* items = win::menuItems(menu_);
    if (!items) return;
    for (const MenuEntry& e : items->entries())
        addEntry(e);
}

void PopupMenu::addEntry(const MenuEntry& e) {
    if (e.style & MIS_SEPARATOR) {
        addSeparator();
        return;
    }
    QAction* a = addAction(qtMnemonicText(e.text));
    a->setEnabled(!(e.attribute & MIA_DISABLED));
    a->setCheckable(e.attribute & MIA_CHECKED);
    a->setChecked(e.attribute & MIA_CHECKED);
    a->setData(e.id);
    const bool conditional = e.submenu && (WinQueryWindowULong(e.submenu, QWL_STYLE) & MS_CONDITIONALCASCADE);
    if (e.submenu && !conditional) {
        auto* sub = new PopupMenu(e.submenu, choice_, this);
        cascades_[e.submenu] = sub;
        a->setMenu(sub);
        return;
    }
    if (conditional) {
        a->setProperty("cascade", static_cast<uint>(e.submenu));
        auto* sub = new PopupMenu(e.submenu, choice_, this);
        cascades_[e.submenu] = sub;
        // A choice in the opened cascade ends the whole menu.
        connect(sub, &QMenu::triggered, this, [this] { close(); });
    }
    HWND owner = menu_;
    USHORT id = e.id;
    connect(a, &QAction::triggered, this, [this, owner, id] { choice_ = {owner, id}; });
}

void PopupMenu::openCascade(QAction* a) {
    auto it = cascades_.find(static_cast<HWND>(a->property("cascade").toUInt()));
    if (it == cascades_.end()) return;
    it->second->popup(mapToGlobal(actionGeometry(a).topRight()));
}

// The arrow that opens the cascade, where the click on it is taken.
void PopupMenu::paintArrow(QPainter& p, QAction* a) {
    const QRect item = actionGeometry(a);
    if (item.isEmpty()) return;
    QStyleOption option;
    option.initFrom(this);
    option.rect =
        QRect(item.right() - arrowZone + 1, item.top(), arrowZone, item.height()).adjusted(6, 4, -6, -4);
    if (!a->isEnabled()) option.state &= ~QStyle::State_Enabled;
    style()->drawPrimitive(QStyle::PE_IndicatorArrowRight, &option, &p, this);
}

QAction* PopupMenu::find(USHORT id, PopupMenu** holder) {
    for (QAction* a : actions()) {
        if (!a->isSeparator() && a->data().toUInt() == id) {
            *holder = this;
            return a;
        }
    }
    for (auto& [hwnd, sub] : cascades_)
        if (QAction* a = sub->find(id, holder)) return a;
    return nullptr;
}

struct Popup {
    Choice choice;
    QPointer<PopupMenu> root;
};

// The pop-up menus now shown, by menu window.
std::map<HWND, std::shared_ptr<Popup>>& shown() {
    static std::map<HWND, std::shared_ptr<Popup>> menus;
    return menus;
}

void finish(HWND menu, const std::shared_ptr<Popup>& popup) {
    shown().erase(menu);
    if (popup->choice.menu) win::menuUserChoose(popup->choice.menu, popup->choice.id);
    if (popup->root) popup->root->deleteLater();
    win::menuUserEnd(menu); // the owner may destroy the menu window here
}

} // namespace

bool showPopupMenu(HWND menu, POINTL desktop, LONG idItem, ULONG options) {
    if (!qApp || !win::menuItems(menu)) return false;
    auto popup = std::make_shared<Popup>();
    popup->root = new PopupMenu(menu, popup->choice, nullptr);
    QObject::connect(popup->root, &QMenu::aboutToHide, popup->root, [menu, popup] {
        // Qt hides the menu before it triggers the chosen action: deliver both after that.
        QTimer::singleShot(0, [menu, popup] { finish(menu, popup); });
    });
    shown()[menu] = popup;
    const QRect at = toScreen(desktop.x, desktop.y, 1, 1);
    PopupMenu* holder = nullptr;
    QAction* initial = idItem ? popup->root->find(static_cast<USHORT>(idItem), &holder) : nullptr;
    if (holder != popup->root) initial = nullptr;
    const bool select = options & PU_SELECTITEM;
    popup->root->popup(QPoint(at.left(), at.bottom() + 1), select ? nullptr : initial);
    if (select && initial) popup->root->setActiveAction(initial);
    return true;
}

bool chooseInPopupMenu(HWND menu, USHORT id) {
    auto it = shown().find(menu);
    if (it == shown().end() || !it->second->root) return false;
    PopupMenu* root = it->second->root;
    PopupMenu* holder = nullptr;
    QAction* a = root->find(id, &holder);
    if (a && a->isEnabled()) a->trigger();
    root->close();
    return true;
}

void destroyPopupMenu(HWND menu) {
    auto it = shown().find(menu);
    if (it == shown().end()) return;
    const std::shared_ptr<Popup> popup = it->second;
    shown().erase(it);
    // A choice made just before still reaches the owner; the menu window is about to go.
    if (popup->choice.menu) win::menuUserChoose(popup->choice.menu, popup->choice.id);
    popup->choice = {};
    if (!popup->root) return;
    popup->root->hide();
    popup->root->deleteLater();
}

} // namespace pmqt
