/*
 * Gives MuPDF a stream whose state holds a shared RegularFile, an optional stop and an 8192-byte
 * buffer. nextBytes refills the buffer by reading at the stream's position. seekTo only moves that
 * position and empties the buffer, so the next read refills from there. dropState frees the state
 * when MuPDF drops the stream, and the file's shared pointer goes with it.
 */
#include "platform/fitz/regularfilestream.h"

#include "platform/os/regularfile.h"
#include "platform/fitz/readingstop.h"

extern "C" {
#include <mupdf/fitz.h>
}

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

struct fileState {
    std::shared_ptr<const RegularFile> file;
    const conversion::readingStop* stop;
    unsigned char buffer[8192];
};

// MuPDF's position (stream->pos) is that of the end of what is buffered.
int nextBytes(fz_context* ctx, fz_stream* stream, size_t)
{
    auto* state = static_cast<fileState*>(stream->state);
    // The stop is checked before each refill, so a stopped reading throws MuPDF's abort at its
    // next read.
    if (state->stop && state->stop->stopped())
        fz_throw(ctx, FZ_ERROR_ABORT, "reading stopped");
    const qint64 count = state->file->readAt(stream->pos, reinterpret_cast<char*>(state->buffer),
                                             sizeof state->buffer);
    // A negative count is a failed read; zero is the end of the file.
    if (count < 0)
        fz_throw(ctx, FZ_ERROR_GENERIC, "cannot read file: %s", strerror(errno));
    stream->rp = state->buffer;
    stream->wp = state->buffer + count;
    stream->pos += count;
    if (count == 0)
        return EOF;
    // Hands back the first byte and moves past it.
    return *stream->rp++;
}

void seekTo(fz_context* ctx, fz_stream* stream, int64_t offset, int whence)
{
    auto* state = static_cast<fileState*>(stream->state);
    if (whence == SEEK_CUR) {
        // The next unread byte stands at pos minus what is still buffered: with pos 8192, 100
        // bytes unread and offset 10, the stream seeks to 8102.
        offset += stream->pos - (stream->wp - stream->rp);
    } else if (whence == SEEK_END) {
        const qint64 size = state->file->size();
        if (size < 0)
            fz_throw(ctx, FZ_ERROR_GENERIC, "cannot seek in file: %s", strerror(errno));
        offset += size;
    }
    if (offset < 0)
        fz_throw(ctx, FZ_ERROR_GENERIC, "cannot seek in file: before its start");
    stream->pos = offset;
    stream->rp = state->buffer;
    stream->wp = state->buffer;
}

void dropState(fz_context*, void* opaque)
{
    delete static_cast<fileState*>(opaque);
}

} // namespace

fz_stream* openRegularFileStream(fz_context* ctx, const std::shared_ptr<const RegularFile>& file,
                                 const conversion::readingStop* stop)
{
    // new without throwing, so a failed allocation becomes MuPDF's memory error instead of a C++
    // exception passing through MuPDF's frames.
    auto* state = new (std::nothrow) fileState{file, stop, {}};
    if (!state)
        fz_throw(ctx, FZ_ERROR_MEMORY, "cannot open file: out of memory");
    // A stream that cannot be made drops its state itself.
    fz_stream* stream = fz_new_stream(ctx, state, nextBytes, dropState);
    stream->seek = seekTo;
    return stream;
}
