#pragma once
// Paints the cells of the native table. The style's generic item painting
// lays every cell's text out two or three times per paint; here each text
// is laid out once per column width and font and kept as a static text, so
// a screen of rows mostly draws glyphs it already has.

#include <QCache>
#include <QStaticText>
#include <QStyledItemDelegate>

class TQORDataListTableCells : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit TQORDataListTableCells(QObject* AParent = nullptr);
    // The text's distance from the cell edges.
    static constexpr int TextMargin = 3;

    void paint(QPainter* APainter, const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const override;
    // Forgets the laid-out texts (the font changed, or a cold paint is measured).
    void ClearCache() const { FTexts.clear(); }

private:
    // The text elided to AWidth in AFont, laid out.
    const QStaticText& Text(const QString& AText, const QFont& AFont, int AWidth) const;
    void PaintCheck(QPainter* APainter, const QStyleOptionViewItem& AOption, bool AChecked) const;

    mutable QCache<QString, QStaticText> FTexts;
};
