// The view of each control class. A control class with a Qt view adds one line to the table.
#include <cstring>
#include <vector>

#include "platform/qt/ControlViews.h"
#include "platform/qt/QtPrivate.h"

namespace pmqt {

namespace {

struct ViewKind {
    const char* className;
    ViewFactory factory;
};

const std::vector<ViewKind>& viewKinds() {
    static const std::vector<ViewKind> kinds = {
        {WC_MLE, createMleView},       {WC_LISTBOX, createListBoxView},       {WC_BUTTON, createButtonView},
        {WC_STATIC, createStaticView}, {WC_ENTRYFIELD, createEntryFieldView},
    };
    return kinds;
}

} // namespace

ViewFactory viewFactoryFor(const char* className) {
    for (const ViewKind& k : viewKinds())
        if (className && std::strcmp(k.className, className) == 0) return k.factory;
    return nullptr;
}

} // namespace pmqt
