#ifndef FRONTDEVICE_H
#define FRONTDEVICE_H

extern "C" {
#include <mupdf/fitz.h>
}

namespace conversion {

// What every device set in front of another (its target) shares: Device is
// a struct whose first members are fz_device super and fz_device* target.
template <typename Device>
struct frontDevice {
    static fz_device* targetOf(fz_device* dev) { return reinterpret_cast<Device*>(dev)->target; }

    // A call handed on unchanged through MuPDF's door to the target.
    template <auto Door>
    struct passing;

    template <typename Result, typename... Args, Result (*Door)(fz_context*, fz_device*, Args...)>
    struct passing<Door> {
        static Result call(fz_context* ctx, fz_device* dev, Args... args) { return Door(ctx, targetOf(dev), args...); }
    };

    // Lets the target go with the device.
    static void drop(fz_context* ctx, fz_device* dev) { fz_drop_device(ctx, targetOf(dev)); }
};

} // namespace conversion

#endif
