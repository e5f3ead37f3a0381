#ifndef TEMPFOLDER_H
#define TEMPFOLDER_H

#include <QString>

// The system's temporary folder, for the logs and the page pictures:
// QDir::tempPath() (TMPDIR) when that is a folder this process can make
// files in, else "/tmp", where QDir::tempPath() itself looks when TMPDIR is
// not set, on the same terms. A TMPDIR that names no folder, or one that
// cannot be written, therefore never stops a conversion while the system's
// own folder works. Empty when neither works. Nothing is made.
QString systemTempFolder();

#endif
