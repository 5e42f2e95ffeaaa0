/*
 * Reads host redirections from the configuration and writes them as a resolver switch for the web
 * engine. ReadHostMap checks both halves of each entry, and WithHostResolverRules relies on that,
 * because it puts them between quotes without escaping.
 */
#include "QOR.Services.HostMap.h"

#include <QRegularExpression>

namespace {

const QByteArray RulesSwitch = "--host-resolver-rules";

// Names and addresses only: an entry goes into a curl option and into the
// web engine's switches, where a comma, blank or quote would start another rule.
bool IsPlainHost(const QString& AHost)
{
    static const QRegularExpression host(QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9.-]*[A-Za-z0-9])?$"));
    // The pattern's $ also matches before a final line feed, so the text must come in trimmed, as
    // ReadHostMap does.
    return host.match(AHost).hasMatch();
}

bool IsAddressAndPort(const QString& ATarget)
{
    static const QRegularExpression target(
        QStringLiteral("^([A-Za-z0-9]([A-Za-z0-9.-]*[A-Za-z0-9])?|\\[[0-9A-Fa-f:.]+\\]):([0-9]{1,5})$"));
    const QRegularExpressionMatch match = target.match(ATarget);
    // Five digits allow up to 99999, hence the range check; group 3 is the port.
    return match.hasMatch() && match.captured(3).toInt() > 0 && match.captured(3).toInt() <= 65535;
}

}  // namespace

std::vector<THostMapEntry> ReadHostMap(const TQORServiceConfig& AConfig, QStringList* ASkipped)
{
    const QString section = QStringLiteral("hostmap");
    std::vector<THostMapEntry> map;
    for (const QString& key : AConfig.Ini().ReadSection(section)) {
        const QString host = key.trimmed();
        const QString target = AConfig.Value(section, key);
        // An entry without a target is passed over and not reported as skipped.
        if (target.isEmpty())
            continue;
        if (IsPlainHost(host) && IsAddressAndPort(target))
            map.push_back({host, target});
        else if (ASkipped)
            *ASkipped << host;
    }
    return map;
}

QByteArray WithHostResolverRules(const QByteArray& AFlags, const std::vector<THostMapEntry>& AMap)
{
    // Flags that already carry the switch win as a whole; the map is not merged into them.
    if (AMap.empty() || AFlags.contains(RulesSwitch))
        return AFlags;
    QStringList rules;
    for (const THostMapEntry& entry : AMap)
        rules << QStringLiteral("MAP %1 %2").arg(entry.Host, entry.Target);
    QByteArray flags = AFlags.trimmed();
    if (!flags.isEmpty())
        flags += ' ';
    // Entries a to b:1 and c to d:2 give --host-resolver-rules="MAP a b:1, MAP c d:2".
    return flags + RulesSwitch + "=\"" + rules.join(QStringLiteral(", ")).toLatin1() + '"';
}
