#pragma once

#include "report/template.h"

#include <QList>
#include <QString>
#include <QTextLayout>

// Memo text with the HTML tags the old designer let a memo hold (AllowHTMLTags): <b> <i> <u> <s>
// <sub> <sup> <font color= size= face=> and <br>.
namespace report {

// One paragraph's text and the character formats over its ranges (fonts at layout resolution).
struct RichParagraph
{
    QString text;
    QList<QTextLayout::FormatRange> formats;
};

// Splits the text into paragraphs at line breaks and <br>. A tag it does not know, a broken one
// or a closing tag that closes nothing stays in the text as written; &amp; &lt; &gt; &quot;
// &nbsp; and &#NNN; stand for their characters.
QList<RichParagraph> parseRichText(const QString &text, const Font &font);

// The text as it reads without its tags, paragraphs joined by line feeds.
QString richPlainText(const QString &text);

} // namespace report
