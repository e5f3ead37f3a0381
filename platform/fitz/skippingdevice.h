#ifndef SKIPPINGDEVICE_H
#define SKIPPINGDEVICE_H

#include <functional>

extern "C" {
#include <mupdf/fitz.h>
}

namespace conversion {

// A device in front of another, handing it every call, that skips a drawing
// the other fails on (a shading or picture it cannot turn into pixels, a
// text whose font fails) and goes on with the next. MuPDF gives a device up
// at its first failure, and with it everything the page draws after; a
// page's text must not go with a picture that could not be kept. Clips,
// masks, groups and tiles are handed on as they are, failures included, as
// they come in pairs the other device counts on. The pictures and
// shadings drawn to define a soft mask are never seen, and are not handed on.
//
// What is skipped is not damage of its own: a page is damaged only when
// lostcontent.h says so, whichever device reads it.
//
// Keeps a reference to target and closes it when closed. Want of memory,
// while it is made or in a drawing, and a cancel are thrown on. hook, when
// given, is called before each drawing and must outlive the device and
// never throw (a test holds the reading there).
fz_device* newSkippingDevice(fz_context* ctx, fz_device* target, const std::function<void()>* hook = nullptr);

} // namespace conversion

#endif
