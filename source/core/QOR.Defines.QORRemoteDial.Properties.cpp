/*
 * Loads and saves the list of paired phones as a JSON array, while their codes go through the
 * credential store. On load, ReadProfile builds each phone and TakeOverCode moves codes from the
 * file into the store. On save, FileCode writes the codes to the store and decides what the file
 * may still hold. Both directions find a code by the key from CodeKey, so name and host must be
 * known before a code is looked up.
 */
#include "QOR.Defines.QORRemoteDial.Properties.h"

#include "QOR.Platform.CredentialStore.h"
#include "QOR.Platform.Paths.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <nlohmann/json.hpp>

using json = nlohmann::ordered_json;

namespace {

// Phone "A" on host "h" gives "remotedial/A/h/pairingcode". Profiles with the same name and host
// share their codes, and changing either value leads to a new key.
QString CodeKey(const TQORRemoteDialProfile& AProfile, const char* ACode)
{
    return QStringLiteral("remotedial/%1/%2/%3").arg(AProfile.PhoneName, AProfile.Host, QLatin1String(ACode));
}

// A missing member reads as empty; a member of the wrong type throws.
QString Text(const json& AObject, const char* AKey)
{
    const auto it = AObject.find(AKey);
    return it == AObject.end() ? QString() : QString::fromStdString(it->get<std::string>());
}

// Puts a code found in the file into the store unless the store has one;
// the profile then carries the store's code (the file's when the store
// cannot be asked).
QString TakeOverCode(const QString& AKey, const QString& AFromFile)
{
    qor::TCredentialStore& store = qor::CredentialStore();
    QString stored;
    bool ok = store.ReadSecret(AKey, stored);
    // The store's code wins over a differing one in the file. If reading or writing fails, the
    // file's code is returned, so the phone stays usable.
    if (ok && stored.isEmpty() && !AFromFile.isEmpty()) {
        ok = store.WriteSecret(AKey, AFromFile);
        stored = AFromFile;
    }
    return ok ? stored : AFromFile;
}

// What the file keeps of a code: nothing once a lasting store holds it,
// else only the unchanged code an older file had.
std::string FileCode(const QString& AKey, const QString& ACode, const QString& AFromFile)
{
    qor::TCredentialStore& store = qor::CredentialStore();
    // The write comes first, so even a store that does not last receives the code. If the file had
    // "12" and the code is now "34", such a store leaves the file with an empty text: a new code
    // is not written there.
    if (store.WriteSecret(AKey, ACode) && store.IsPersistent())
        return std::string();
    return ACode == AFromFile ? AFromFile.toStdString() : std::string();
}

// False for a file that cannot be opened, is empty, is broken JSON or holds something other than
// an array; parsing does not throw.
bool ReadArray(const QString& AFileName, json& AArray)
{
    QFile file(AFileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    AArray = json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false);
    return AArray.is_array();
}

}  // namespace

void TQORRemoteDialProfile::Assign(const TQORRemoteDialProfile& ASource)
{
    *this = ASource;
}

// AObject must point to a JSON object; the untyped pointer keeps the JSON type out of the header.
// A wrong type in the default flag, name, host, port or pairing code throws, and LoadFromFile then
// skips the phone.
std::unique_ptr<TQORRemoteDialProfile> TQORRemoteDialProfiles::ReadProfile(const void* AObject)
{
    const json& o = *static_cast<const json*>(AObject);
    auto p = std::make_unique<TQORRemoteDialProfile>();
    const auto def = o.find("isdefault");
    p->IsDefault = def != o.end() && def->get<bool>();
    p->PhoneName = Text(o, "phonename");
    p->Host = Text(o, "host");
    p->Port = Text(o, "port");
    p->FFilePairingCode = Text(o, "pairingcode");
    // These two values are optional in a softer way: a wrong type in either resets both and keeps
    // the phone.
    try {
        p->FFileConnectionCode = Text(o, "connectioncode");
        const auto mode = o.find("dialmode");
        p->DialMode = mode == o.end() ? 0 : mode->get<int>();
    } catch (const json::exception&) {
        p->FFileConnectionCode.clear();
        p->DialMode = 0;
    }
    // Needs PhoneName and Host, which form the key, so it has to follow their reading.
    p->PairingCode = TakeOverCode(CodeKey(*p, "pairingcode"), p->FFilePairingCode);
    p->ConnectionCode = TakeOverCode(CodeKey(*p, "connectioncode"), p->FFileConnectionCode);
    return p;
}

bool TQORRemoteDialProfiles::LoadFromFile(const QString& AFileName)
{
    FItems.clear();
    if (!QFileInfo::exists(AFileName))
        return true;
    json array;
    if (!ReadArray(AFileName, array))
        return false;
    for (const json& element : array) {
        try {
            if (element.is_object())
                FItems.push_back(ReadProfile(&element));
        } catch (const json::exception&) {
            // One unreadable phone does not cost the others.
        }
    }
    return true;
}

bool TQORRemoteDialProfiles::SaveToFile(const QString& AFileName) const
{
    json array = json::array();
    for (const auto& p : FItems) {
        json o;
        o["isdefault"] = p->IsDefault;
        o["phonename"] = p->PhoneName.toStdString();
        o["host"] = p->Host.toStdString();
        o["port"] = p->Port.toStdString();
        // The codes reach the store while the array is being built, before the file is touched; a
        // later false return does not take them back.
        o["pairingcode"] = FileCode(CodeKey(*p, "pairingcode"), p->PairingCode, p->FFilePairingCode);
        o["connectioncode"] = FileCode(CodeKey(*p, "connectioncode"), p->ConnectionCode, p->FFileConnectionCode);
        o["dialmode"] = p->DialMode;
        array.push_back(std::move(o));
    }
    json existing;
    // The content read here is only a check. An unreadable file that cannot be moved aside ends
    // the save, so it is not overwritten.
    if (QFileInfo::exists(AFileName) && !ReadArray(AFileName, existing) && !qor::KeepDamagedFile(AFileName))
        return false;
    QSaveFile file(AFileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Pure ASCII on one line; invalid UTF-8 is replaced, where the default handling would throw.
    const std::string text = array.dump(-1, ' ', true, json::error_handler_t::replace);
    file.write(text.data(), qint64(text.size()));
    // The text goes to a temporary file that replaces the old one only here. A failed write also
    // makes this false, leaving the old file as it was.
    return file.commit();
}

int TQORRemoteDialProfiles::GetDefaultProfileIndex() const
{
    for (int i = 0; i < Count(); ++i)
        if (FItems[size_t(i)]->IsDefault)
            return i;
    return FItems.empty() ? -1 : 0;
}

// AProfile must not be null. The other flags are cleared before it is appended, so its own flag
// stays; the result is its index.
int TQORRemoteDialProfiles::AddTo(std::unique_ptr<TQORRemoteDialProfile> AProfile)
{
    if (AProfile->IsDefault)
        for (const auto& p : FItems)
            p->IsDefault = false;
    FItems.push_back(std::move(AProfile));
    return Count() - 1;
}

void TQORRemoteDialProfiles::Assign(const TQORRemoteDialProfiles& ASource)
{
    // Clearing the list would otherwise destroy the source before it is copied.
    if (&ASource == this)
        return;
    FItems.clear();
    for (const auto& p : ASource.FItems) {
        auto copy = std::make_unique<TQORRemoteDialProfile>();
        // Also takes along the codes the file held, which FileCode needs when the copy is saved.
        copy->Assign(*p);
        FItems.push_back(std::move(copy));
    }
}
