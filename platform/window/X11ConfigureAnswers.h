#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/Monitors.h"

class QCoreApplication;

namespace platform {

// Where the X server says each of the program's windows is, from every configure notice on Qt's
// own connection as it arrives. Qt passes on only the notices that change what it last reported,
// so a window manager that answers a move with the place the window already had (it refuses to
// take the window further off the screen) would go unheard. A window inside the window manager's
// frame is placed by the manager's own notice (in desktop coordinates), or else asked where it
// stands; one of its own on the desktop (a companion) by the server's. UI thread only.
class X11ConfigureAnswers {
public:
    // `answered` gets the X window id and its desktop rectangle for every notice.
    explicit X11ConfigureAnswers(std::function<void(std::uint32_t window, const ScreenRect& place)> answered);
    ~X11ConfigureAnswers();
    X11ConfigureAnswers(const X11ConfigureAnswers&) = delete;
    X11ConfigureAnswers& operator=(const X11ConfigureAnswers&) = delete;
    // Whether it still follows the application that runs now (each test's display gets its own).
    bool InstalledOnApplication() const;

private:
    struct Filter;
    std::unique_ptr<Filter> filter_;
    QCoreApplication* application_ = nullptr;
};

}  // namespace platform
