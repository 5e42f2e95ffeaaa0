#pragma once
// Earlier versions kept the file cache and the log in the program's data
// folder, with the database. They now lie where the desktop keeps such
// files: the file cache in the cache folder (which backup tools and
// cleaners skip), the log in the state folder. A start moves what it finds
// of the old layout there, once, before the log is opened.

#include <QStringList>

struct TLayoutMove {
    QStringList Moved;   // "<from> -> <to>"
    QStringList Failed;  // what stayed where it was, and why
};

// Moves the old layout's cache folder and log files to their new places.
// A file or folder whose new place is taken (by more than an empty folder),
// or whose move fails, stays where it is; a move to another file system
// copies first and removes the old files only once the copy is complete.
// Nothing is moved while another copy of the program runs. What happened,
// for the log once it is open.
TLayoutMove MoveOldLayout();
