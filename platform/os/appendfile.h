#ifndef APPENDFILE_H
#define APPENDFILE_H

#include <QString>

// Files in a folder that others may write to, such as the shared temporary
// folder. Only a regular file owned by this user with no other name is ever
// written: a symbolic link, a pipe, a device, another user's file, or a hard
// link that would carry the lines into some other file, is refused at once,
// without following it and without waiting for a reader.

// Opens the file for reading and appending, creating it private to the user
// when missing, and locks it against every other such opening, in this
// process or another, until the descriptor is closed. The file returned is
// still the one at path once the lock is held: one moved away by another
// writer meanwhile is let go and the name opened again. Returns a
// descriptor or -1.
int openAppendNoFollow(const QString& path);

// Gives the file at from the name to, in place of whatever had that name
// (only that name goes: another name of a file replaced keeps its content).
// Neither name is followed if it is a symbolic link. False when the file
// cannot be moved there.
bool moveNoFollow(const QString& from, const QString& to);

// Cuts the open file to nothing. False on failure.
bool emptyFile(int descriptor);

// Closes a descriptor of openAppendNoFollow, and with it its lock.
void closeAppendFile(int descriptor);

#endif
