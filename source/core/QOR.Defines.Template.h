#pragma once
// A small Smarty-syntax template engine for the program's own HTML pages:
// "{$ns.Name}" (with "|default:'text'"), "{if}"/"{elseif}"/"{else}"/"{/if}"
// with comparisons and "and"/"or"/"not", "{foreach $ns.List as $item}" with
// "{foreachelse}", "{* comments *}" and "{literal}". A "{" followed by a
// blank is plain text, so style sheets need no escaping.
//
// Every value is HTML-escaped when written, quotes included, because values
// also land in attributes; only values made with TVariableRecord::Markup
// (markup the program builds itself) are written as they are. One engine
// serves one render and keeps no state beyond it.

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

enum TVariableType { vtNull, vtBoolean, vtInteger, vtFloat, vtDateStrict, vtDateLoose, vtDateTime, vtString, vtArray };

struct TVariableRecord {
    TVariableType VarType = vtNull;
    bool BoolValue = false;
    qint64 IntValue = 0;
    double FloatValue = 0;  // also the three date kinds
    QString StringValue;
    QList<TVariableRecord> ArrayValue;
    bool IsMarkup = false;  // written unescaped

    static TVariableRecord Null() { return {}; }
    static TVariableRecord Boolean(bool AValue);
    static TVariableRecord Integer(qint64 AValue);
    static TVariableRecord Float(double AValue);
    static TVariableRecord String(const QString& AValue);
    static TVariableRecord Markup(const QString& AValue);
    static TVariableRecord Array(const QStringList& AValues);

    // The text written for the value (unescaped); arrays join with ", ".
    QString AsText() const;
    // Null, false, 0, "", "0" and an empty array are false.
    bool IsTrue() const;
};

// Answers the variables "$<GetName>.<name>" of a template.
class TNamespaceProvider {
public:
    virtual ~TNamespaceProvider() = default;
    virtual QString GetName() const = 0;
    virtual bool IsIndexSupported() const { return false; }
    // The engine may keep a value for the rest of the render.
    virtual bool UseCache() const { return true; }
    virtual void GetIndexProperties(int& AMin, int& AMax) const { AMin = AMax = 0; }
    virtual TVariableRecord GetVariable(int AIndex, const QString& AVarName) = 0;
};

// "&", "<", ">", '"' and "'" as entities.
QString HtmlEscape(const QString& AText);

class TSmartyEngine {
public:
    TSmartyEngine();
    ~TSmartyEngine();
    TSmartyEngine(const TSmartyEngine&) = delete;
    TSmartyEngine& operator=(const TSmartyEngine&) = delete;

    // Not owned; it must outlive the Execute calls.
    void AddNamespace(TNamespaceProvider* AProvider);
    // False with one message per fault in AErrors ("Zeile n: ...").
    bool Compile(const QString& ADocument, QStringList& AErrors);
    // The output of the last compiled template; empty when none compiled.
    QString Execute();

    struct TNode;

private:
    struct TState;
    std::unique_ptr<TState> F;
};
