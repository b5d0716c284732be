/*
 * Manages four pages that sit in the slots of a stacked widget, numbered 1 to 4 for stack indexes
 * 0 to 3. Each slot holds a builder, the page it built on first display and the routes that page
 * declared. Dispatch offers a notification to the built pages in slot order.
 */
#include "ui/shell/function_pages.h"

#include <QStackedWidget>

namespace tr70 {

FunctionPages::FunctionPages(QStackedWidget* stack) : stack_(stack) {
    // current_ is 1-based. An empty stack's index of -1 gives 0, meaning no page is shown.
    if (stack_) current_ = stack_->currentIndex() + 1;
}

FunctionPages::~FunctionPages() = default;

void FunctionPages::SetBuilder(int page, Builder builder) {
    if (page < 1 || page > kCount) return;
    slots_[size_t(page - 1)].builder = std::move(builder);
    // A builder set for the page already on display builds and shows that page at once.
    if (page == current_) Show(page);
}

void FunctionPages::Show(int page) {
    if (page < 1 || page > kCount || !stack_ || page - 1 >= stack_->count()) return;
    Slot& slot = slots_[size_t(page - 1)];
    if (!slot.page && slot.builder) {
        slot.page = slot.builder(stack_->widget(page - 1));
        if (slot.page) slot.page->DeclareRoutes(slot.routes);
    }
    if (current_ != page && current_ >= 1 && current_ <= kCount)
        if (FunctionPage* old = slots_[size_t(current_ - 1)].page.get()) old->SetShown(false);
    current_ = page;
    stack_->setCurrentIndex(page - 1);
    if (slot.page) slot.page->SetShown(true);
}

FunctionPage* FunctionPages::Built(int page) const {
    return page >= 1 && page <= kCount ? slots_[size_t(page - 1)].page.get() : nullptr;
}

bool FunctionPages::Dispatch(const Notification& n) const {
    for (const Slot& slot : slots_)
        if (slot.page && slot.routes.Dispatch(n)) return true;
    return false;
}

void FunctionPages::Retext() {
    for (Slot& slot : slots_)
        if (slot.page) slot.page->Retext();
}

}  // namespace tr70
