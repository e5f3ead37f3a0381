#ifndef REGULARFILESTREAM_H
#define REGULARFILESTREAM_H

// A MuPDF stream over a RegularFile: how every PDF a user names is read, by
// the parser, the page grabber and the preview alike. Each stream keeps its
// own position and buffer and reads by offset, so several streams, each in
// a context of its own and on threads of their own, read one opened file
// independently, and none of them opens the path again. A stream given a
// stop throws once it is stopped, at its next read: opening or repairing a
// document reads the whole file, and that must not outlast a Stop.

#include <memory>

struct fz_context;
struct fz_stream;

class RegularFile;

namespace conversion {
class readingStop;
}

// The stream keeps the file open until MuPDF drops it; stop, when given,
// must outlive it. Throws MuPDF's exceptions: call it inside fz_try.
fz_stream* openRegularFileStream(fz_context* ctx, const std::shared_ptr<const RegularFile>& file,
                                 const conversion::readingStop* stop = nullptr);

#endif
