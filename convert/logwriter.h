#ifndef LOGWRITER_H
#define LOGWRITER_H

// The diagnostic log of a module: the temporary folder (TMPDIR when it can be
// used, else /tmp), the module's own file name, ".1.log". Once it holds 8192
// bytes or more, it becomes the copy ending in ".2.log", in place of the
// older copy, and the next line starts a new log; so the two files keep the
// latest lines, and a line costs the same however large the log has grown.
// Should either name in the temporary folder be anything but this user's
// own file with no other name (another user may have taken it first), that
// file goes by the same name into the user's private temporary folder,
// "<product key>-<uid>". Both the program and leafbinder compile this file,
// so each writes the log of its own module. Any thread, and any process of
// the user, may call it at once: each line is appended, and the log moved,
// under a lock on the file. No state is kept between calls.

#include <QString>

class QIODevice;

// printf-style; the formatted text is cut to 1023 bytes (never inside a
// UTF-8 character) and written followed by a line end. The format is always a
// literal of the caller: a path, a book name or anything a user typed goes in
// as the argument of a "%s".
void writeLogLine(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The first line of a log entry: "<source>(<line>): in <function> : <time> <code>",
// with the local time as "yyyy/MM/dd hh:mm:ss" and the last system error code,
// taken before anything else can change it.
void writeLogSite(const char* source, int line, const char* function);

// A whole entry whose second line is empty: the common case.
void writeLogEntry(const char* source, int line, const char* function);

// The path of the log file of this module in the temporary folder, or an
// empty text when the module cannot be named or there is no temporary
// folder.
QString logFilePath();

// Writes text to an open device as UTF-8; true.
bool writeToDevice(QIODevice* device, const QString& text);

// While it lives, keeps the last message line that its own thread writes
// with writeLogLine (the first line of an entry is no message), so that a
// task can tell its user why it failed in its log's words. Each thread has
// its own; an inner capture hides the outer one while it lives. This is the
// one state the log writer keeps between calls.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    QString lastMessage() const { return m_lastMessage; }

private:
    friend void writeLogLine(const char* format, ...);
    // Keeps message in the thread's innermost capture, when there is one.
    static void keep(const QString& message);

    LogCapture* m_outer;
    QString m_lastMessage;
};

#endif
