/*
 * Works out where a row's objects lie, looks them up by ID or by point, and gathers the text that
 * the filter searches.
 */
#include "qordatalist_rowitem.h"

QRectF TRowObject::Bounds(double AWidth) const
{
    if (FullWidth)
        return {0, Y, AWidth, Height};
    // Anchored right, an X of 50 in a row 800 wide puts the left edge at 750.
    return {AnchorRight ? AWidth - X : X, Y, Width, Height};
}

TRowObject* TQORDataListViewItem::Find(const QString& AID)
{
    for (TRowObject& object : Objects)
        if (object.ID == AID)
            return &object;
    return nullptr;
}

const TRowObject* TQORDataListViewItem::Find(const QString& AID) const
{
    return const_cast<TQORDataListViewItem*>(this)->Find(AID);
}

// The returned reference holds until the next addition, which may move the vector's storage.
TRowObject& TQORDataListViewItem::Add(TRowObject AObject)
{
    Objects.push_back(std::move(AObject));
    return Objects.back();
}

TRowObject& TQORDataListViewItem::FindOrAdd(const QString& AID, const TRowObject& ADefault)
{
    if (TRowObject* object = Find(AID))
        return *object;
    TRowObject object = ADefault;
    object.ID = AID;
    return Add(std::move(object));
}

const TRowObject* TQORDataListViewItem::HitObject(const QPointF& APoint, double AWidth) const
{
    // Later objects are painted over earlier ones, so the walk goes backwards to meet the topmost
    // first.
    for (auto it = Objects.rbegin(); it != Objects.rend(); ++it)
        if (it->Visible && it->HitTest && it->Bounds(AWidth).contains(APoint))
            return &*it;
    return nullptr;
}

QString TQORDataListViewItem::SearchString() const
{
    QString text = Title + SubTitle + Detail;
    // The line feed keeps a search from matching across the end of one object's text and the start
    // of the next.
    for (const TRowObject& object : Objects)
        if (object.Kind == TRowObjectKind::Text)
            text += LowerAsciiOnly(object.Text) + QLatin1Char('\n');
    return text.trimmed();
}

QString LowerAsciiOnly(const QString& AText)
{
    QString text = AText;
    for (QChar& c : text)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + 32);
    return text;
}
