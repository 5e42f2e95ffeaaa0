#pragma once
// The program's page texts are written in a small tag language of their
// own ("<FS:22>", "<FC:#5CA3D5>", "<DIV:align=center>", "<IMG:0>",
// "<A:target=...>" ...); the windows show them as Qt rich text.

#include <QString>

// The text with its tags in Qt's rich-text form. "<IMG:n>" becomes an
// image whose source is AImagePrefix followed by n; a link keeps its
// target as it stands. Unknown tags are dropped; other text stays.
QString RichTextToQt(const QString& AText, const QString& AImagePrefix = QStringLiteral("image:"));

// The web address a link's target names (the first "target=" removed);
// empty unless it is an http or https address.
QString RichTextLinkURL(const QString& ATarget);
