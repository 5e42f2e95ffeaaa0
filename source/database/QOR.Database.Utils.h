#pragma once
// The clean-up of the main database at start: expired rows go, then the
// file is compacted.

class TDBHandling;

class TDBClean {
public:
    // Deletes the expired unparked offer rows and compacts the file; a
    // failure of either step is recorded by the connection and passed over.
    void Start(TDBHandling& AHandling);
};
