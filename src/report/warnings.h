#pragma once

#include "report/template.h"

#include <QList>
#include <QString>
#include <QStringList>

// What a template asks for that will not print as the old designer showed it: objects and bands
// of unknown kinds, settings that change the output but are not carried out, events of the
// script (scripts are kept and never run). Settings that change nothing on paper (a font's
// character set, the designer's own options) are not listed.
namespace report {

class PrintWarnings
{
public:
    // An element's attributes, as read at a line of the file.
    void attributes(const QString &tag, const Attributes &a, qint64 line);
    // An element the reader does not know, standing in parent.
    void unknownElement(const QString &parent, const QString &tag, const QString &name, qint64 line);
    void add(qint64 line, const QString &what);

    // One line each, "Satır N: ...", in the order found; the same thing found again is counted
    // on its first line instead of being listed again.
    QStringList list() const;

private:
    struct Entry
    {
        qint64 line;
        QString what;
        int more = 0;
    };
    QList<Entry> m_entries;
};

} // namespace report
