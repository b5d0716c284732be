#pragma once
// The function pages of a device page: 1 lighting, 2 keys, 3 macros, 4 system (the
// tabs "deng_Op_tab", "key_Op_tab", "macro_Op_tab", "system_Op_tab"). Each page is a
// slot of "device_function_stack"; a page with a builder is built the first time it
// is shown, not at start-up. A built page declares the notifications it handles.

#include "ui/shell/notify_routes.h"

#include <QPointer>

#include <array>
#include <functional>
#include <memory>

class QStackedWidget;

namespace tr70 {

class FunctionPage {
public:
    virtual ~FunctionPage() = default;
    virtual void DeclareRoutes(NotifyRoutes& routes) = 0;
    // The page became the shown one, or stopped being it.
    virtual void SetShown(bool shown) { (void)shown; }
    virtual void Retext() {}
};

class FunctionPages {
public:
    static constexpr int kLighting = 1;
    static constexpr int kKeys = 2;
    static constexpr int kMacros = 3;
    static constexpr int kSystem = 4;
    static constexpr int kCount = 4;

    using Builder = std::function<std::unique_ptr<FunctionPage>(QWidget* slot)>;

    explicit FunctionPages(QStackedWidget* stack);
    ~FunctionPages();

    void SetBuilder(int page, Builder builder);
    // Shows page 1-4, building it first when it has a builder and is not built yet.
    void Show(int page);
    int Current() const { return current_; }
    FunctionPage* Built(int page) const;
    // Through the routes of the built pages; true when one handled it.
    bool Dispatch(const Notification& n) const;
    void Retext();

private:
    struct Slot {
        Builder builder;
        std::unique_ptr<FunctionPage> page;
        NotifyRoutes routes;
    };
    QPointer<QStackedWidget> stack_;
    std::array<Slot, kCount> slots_;
    int current_ = 0;
};

}  // namespace tr70
