#ifndef HEARDSTREAM_H
#define HEARDSTREAM_H

// A stream that passes on the bytes of another as they are, without a
// copy, and keeps who hears its reading: what MuPDF says while the other
// stream is read (its filters' errors and warnings) goes to the error and
// warning callbacks the context had when this stream was opened, whoever
// reads it and whatever callbacks were set meanwhile. A decoded content's
// own faults so reach the listener that checks the content, also when an
// inline picture, read under a listener of its own, pulls the bytes.

struct fz_context;
struct fz_stream;

namespace conversion {

// Keeps chain until the stream is dropped. Throws MuPDF's exceptions: call
// it inside fz_try.
fz_stream* openHeardStream(fz_context* ctx, fz_stream* chain);

} // namespace conversion

#endif
