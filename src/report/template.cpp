/*
 * Supplies the template model's lookups: a case-insensitive name/value list that keeps the file's
 * order and spelling of attributes, the starting template, the mapping from a band's DataSet
 * reference to a data set name, and the element name each band and object kind is written under.
 */
#include "report/template.h"

namespace report {

// The first match wins and case is ignored, so 'name' finds an attribute written as 'Name'.
std::optional<QString> Attributes::value(const QString &name) const
{
    for (const auto &[key, v] : list) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return v;
    }
    return std::nullopt;
}

void Attributes::set(const QString &name, const QString &value)
{
    for (auto &[key, v] : list) {
        // Replacing in place keeps the attribute's position and the spelling of its name; only a
        // name not yet present is appended at the end.
        if (key.compare(name, Qt::CaseInsensitive) == 0) {
            v = value;
            return;
        }
    }
    list.append({name, value});
}

void Attributes::remove(const QString &name)
{
    // Removes every entry whose name matches, ignoring case.
    list.removeIf([&](const auto &p) { return p.first.compare(name, Qt::CaseInsensitive) == 0; });
}

// Page's own defaults give the paper size and margins; only the page name is set here.
Template Template::makeDefault()
{
    Template t;
    Page page;
    page.name = QStringLiteral("Page1");
    t.pages.append(page);
    return t;
}

QString Template::dataSetName(const QString &bandDataSet) const
{
    for (const DataSetRef &ref : dataSets) {
        // An entry whose name is empty is passed over. With no usable match the reference itself
        // comes back, so an unregistered DataSet value passes through unchanged.
        if (ref.component.compare(bandDataSet, Qt::CaseInsensitive) == 0 && !ref.name.isEmpty())
            return ref.name;
    }
    return bandDataSet;
}

QString bandKindTag(Band::Kind kind)
{
    switch (kind) {
    case Band::Kind::ReportTitle:
        return QStringLiteral("TfrxReportTitle");
    case Band::Kind::PageHeader:
        return QStringLiteral("TfrxPageHeader");
    case Band::Kind::Header:
        return QStringLiteral("TfrxHeader");
    case Band::Kind::MasterData:
        return QStringLiteral("TfrxMasterData");
    case Band::Kind::DetailData:
        return QStringLiteral("TfrxDetailData");
    case Band::Kind::Footer:
        return QStringLiteral("TfrxFooter");
    case Band::Kind::PageFooter:
        return QStringLiteral("TfrxPageFooter");
    case Band::Kind::ReportSummary:
        return QStringLiteral("TfrxReportSummary");
    case Band::Kind::Child:
        return QStringLiteral("TfrxChild");
    case Band::Kind::GroupHeader:
        return QStringLiteral("TfrxGroupHeader");
    case Band::Kind::GroupFooter:
        return QStringLiteral("TfrxGroupFooter");
    case Band::Kind::SubDetailData:
        return QStringLiteral("TfrxSubdetailData");
    case Band::Kind::ColumnHeader:
        return QStringLiteral("TfrxColumnHeader");
    case Band::Kind::ColumnFooter:
        return QStringLiteral("TfrxColumnFooter");
    }
    // Reached only for a value outside the listed enumerators, and then the name is empty.
    return {};
}

QString objectKindTag(Object::Kind kind)
{
    switch (kind) {
    case Object::Kind::Memo:
        return QStringLiteral("TfrxMemoView");
    case Object::Kind::SysMemo:
        return QStringLiteral("TfrxSysMemoView");
    case Object::Kind::Line:
        return QStringLiteral("TfrxLineView");
    case Object::Kind::Shape:
        return QStringLiteral("TfrxShapeView");
    case Object::Kind::Picture:
        return QStringLiteral("TfrxPictureView");
    case Object::Kind::Barcode:
        return QStringLiteral("TfrxBarCodeView");
    // Unknown has no name of its own; writeObject writes such an object from its raw XML instead.
    case Object::Kind::Unknown:
        break;
    }
    return {};
}

} // namespace report
