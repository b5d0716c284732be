#pragma once
// Runs a function on the thread of a Qt object and waits until it has run, the way a
// worker thread hands an event to the UI thread and waits for it to be handled.
// The wait ends early when `stop` is requested before the call started: the call is
// then dropped, so a UI thread that is stopping the worker never waits for a worker
// that waits for it. A call already running is always waited for.

#include <QObject>

#include <functional>
#include <stop_token>

namespace tr70 {

// True when `fn` ran. Runs `fn` at once when called on the object's own thread.
bool BlockingUiCall(QObject* context, std::function<void()> fn, std::stop_token stop);

}  // namespace tr70
