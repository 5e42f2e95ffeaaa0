#pragma once
// The phones paired with the companion dial app, kept in qorremotedial.dat.
// Their pairing and connection codes live in the credential store; the file
// holds them only where an older file had them and no lasting store could
// take them over yet.

#include <QString>

#include <memory>
#include <vector>

class TQORRemoteDialProfile {
public:
    bool IsDefault = false;
    QString PhoneName;
    QString Host;
    QString Port;
    QString PairingCode;
    QString ConnectionCode;
    int DialMode = 0;  // 0 automatic, 1 prefer Wi-Fi, 2 push only

    // Copies the seven values and what the file held of the codes.
    void Assign(const TQORRemoteDialProfile& ASource);

private:
    friend class TQORRemoteDialProfiles;
    // Codes as an older file held them; written back only while no lasting
    // store holds them.
    QString FFilePairingCode;
    QString FFileConnectionCode;
};

class TQORRemoteDialProfiles {
public:
    using TItems = std::vector<std::unique_ptr<TQORRemoteDialProfile>>;

    int Count() const { return int(FItems.size()); }
    TQORRemoteDialProfile& operator[](int AIndex) const { return *FItems[size_t(AIndex)]; }
    TItems::const_iterator begin() const { return FItems.begin(); }
    TItems::const_iterator end() const { return FItems.end(); }
    void Clear() { FItems.clear(); }
    void Delete(int AIndex) { FItems.erase(FItems.begin() + AIndex); }

    // Replaces the list by the profiles of the file. A missing file gives an
    // empty list; a file that is no JSON array gives an empty list and false;
    // an element that cannot be read is skipped and the rest load.
    bool LoadFromFile(const QString& AFileName);
    // Writes every profile and its codes (into the store). A file that holds
    // no readable profile list is moved aside to "<name>.damaged" first, so
    // it is never overwritten. False when nothing could be written.
    bool SaveToFile(const QString& AFileName) const;
    // The first default profile, else 0; -1 for an empty list.
    int GetDefaultProfileIndex() const;
    // Takes ownership; a new default profile clears the flag on all others.
    int AddTo(std::unique_ptr<TQORRemoteDialProfile> AProfile);
    // Deep copy of another list.
    void Assign(const TQORRemoteDialProfiles& ASource);

private:
    static std::unique_ptr<TQORRemoteDialProfile> ReadProfile(const void* AObject);
    TItems FItems;
};
