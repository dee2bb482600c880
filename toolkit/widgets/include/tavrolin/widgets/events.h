#pragma once
// The event type every control and the application share, in a header of its
// own so that taking it does not take in every control.

#include <QObject>

#include <functional>

namespace tavrolin::toolkit {

using TObject = QObject;
// An event handler: gets the control that raised the event.
using TNotifyEvent = std::function<void(TObject* sender)>;

}  // namespace tavrolin::toolkit
