#include "report/expression.h"

#include "config/errors.h"
#include "config/formats.h"
#include "config/money.h"

#include <QDateTime>
#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace report {

namespace {

constexpr int MaxFormatWidth = 1000;
constexpr int MaxFormatDigits = 18;

QString tr(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

bool isMoney(const QVariant &v)
{
    return v.metaType() == QMetaType::fromType<Money>();
}

bool isNumber(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return isMoney(v);
    }
}

bool isDate(const QVariant &v)
{
    return v.metaType().id() == QMetaType::QDate || v.metaType().id() == QMetaType::QDateTime;
}

bool isWhole(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

// Text as the user writes an amount, in the program's formats: "1.500,50".
std::optional<Money> readAmount(const QString &text)
{
    const Formats &f = formats::current();
    return Money::parse(text, f.decimalSeparator, f.thousandSeparator);
}

// The exact value of a number: an amount, a whole number, a truth value (1 or 0), nothing (0) or
// text holding an amount. Nullopt for a double and outside the range of an amount; throws for
// other text.
std::optional<Money> exactNumber(const QVariant &v)
{
    if (isMoney(v))
        return v.value<Money>();
    switch (v.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return std::nullopt;
    case QMetaType::Bool:
        return Money::fromWhole(v.toBool() ? 1 : 0);
    case QMetaType::ULongLong:
        if (v.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        [[fallthrough]];
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
        return Money::fromScaled(v.toLongLong(), 0);
    default:
        break;
    }
    if (!v.isValid() || v.isNull())
        return Money();
    const QString text = v.toString().trimmed();
    if (text.isEmpty())
        return Money();
    if (const auto m = readAmount(text))
        return m;
    throw AppError(tr("\"%1\" bir sayı değil.").arg(text));
}

double toNumber(const QVariant &v)
{
    if (const auto m = exactNumber(v))
        return m->toDouble();
    return v.toDouble();
}

// '+', '-' and '*' of two exact numbers stay exact: whole numbers give a whole number, anything
// with an amount an amount. A double, or a result out of range, goes through double.
QVariant arithmetic(char op, const QVariant &l, const QVariant &r)
{
    const auto a = exactNumber(l), b = exactNumber(r);
    if (a && b) {
        const auto m = op == '+' ? a->checkedAdd(*b) : op == '-' ? a->checkedSub(*b) : a->checkedMul(*b);
        if (m && isWhole(l) && isWhole(r))
            return qlonglong(m->units() / Money::One);
        if (m)
            return QVariant::fromValue(*m);
    }
    const double x = toNumber(l), y = toNumber(r);
    return op == '+' ? x + y : op == '-' ? x - y : x * y;
}

int compareNumbers(const QVariant &l, const QVariant &r)
{
    const auto a = exactNumber(l), b = exactNumber(r);
    if (a && b)
        return *a < *b ? -1 : (*b < *a ? 1 : 0);
    const double x = toNumber(l), y = toNumber(r);
    return x < y ? -1 : (x > y ? 1 : 0);
}

// An exact number formats exactly; only a double goes through double.
QString formatNumber(const QString &format, const QVariant &v)
{
    if (const auto m = exactNumber(v))
        return formats::formatFloat(format, *m);
    return formats::formatFloat(format, toNumber(v));
}

QDateTime toDateTime(const QVariant &v)
{
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate().startOfDay();
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime();
    const QString text = v.toString().trimmed();
    if (text.isEmpty())
        return {};
    if (const QDate d = formats::parseDate(text.left(10)); d.isValid())
        return d.startOfDay();
    if (const QDateTime dt = QDateTime::fromString(text, Qt::ISODate); dt.isValid())
        return dt;
    for (const char *pattern : {"dd.MM.yyyy", "yyyy-MM-dd"}) {
        if (const QDate d = QDate::fromString(text.left(10), QLatin1String(pattern)); d.isValid())
            return d.startOfDay();
    }
    throw AppError(tr("\"%1\" bir tarih değil.").arg(text));
}

bool toBool(const QVariant &v)
{
    if (v.metaType().id() == QMetaType::Bool)
        return v.toBool();
    if (isNumber(v))
        return toNumber(v) != 0;
    const QString t = v.toString().trimmed();
    return t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || t == QLatin1String("1");
}

QString toText(const QVariant &v)
{
    return displayText(v);
}

bool isAggregate(const QString &name)
{
    for (const char *f : {"SUM", "COUNT", "AVG", "MIN", "MAX"}) {
        if (name.compare(QLatin1String(f), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Reads the arguments of an aggregate whose "(" stands at pos. The expression is kept as text, to
// be evaluated on each row of the band; *end is past the ")" or -1 when the call is broken.
AggregateCall aggregateAt(const QString &s, qsizetype pos, const QString &name, qsizetype *end)
{
    AggregateCall a;
    a.function = name.toUpper();
    QStringList args;
    int depth = 0;
    qsizetype start = pos + 1;
    *end = -1;
    for (qsizetype i = pos; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const qsizetype close = s.indexOf(c, i + 1);
            if (close < 0)
                return a;
            i = close;
        } else if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')') || (c == QLatin1Char(',') && depth == 1)) {
            if (c == QLatin1Char(')') && --depth > 0)
                continue;
            args.append(s.mid(start, i - start).trimmed());
            start = i + 1;
            if (c == QLatin1Char(')')) {
                *end = i + 1;
                break;
            }
        }
    }
    if (*end < 0)
        return a;
    // COUNT names only the band.
    if (a.function == QLatin1String("COUNT"))
        args.prepend(QString());
    if (args.size() > 3 || (a.function != QLatin1String("COUNT") && args.value(0).isEmpty())) {
        *end = -1;
        return a;
    }
    a.expression = args.value(0);
    a.band = args.value(1);
    bool ok = true;
    if (!args.value(2).isEmpty())
        a.flags = args.value(2).toInt(&ok);
    if (!ok)
        *end = -1;
    return a;
}

class Parser
{
public:
    Parser(const QString &text, Scope &scope)
        : m_s(text)
        , m_scope(scope)
    {
    }

    QVariant parseAll()
    {
        QVariant v = orExpr();
        skipSpace();
        if (m_pos < m_s.size())
            fail(tr("beklenmeyen \"%1\"").arg(m_s.mid(m_pos, 10)));
        return v;
    }

private:
    [[noreturn]] void fail(const QString &what) const
    {
        throw AppError(tr("[%1] ifadesinde hata: %2").arg(m_s, what));
    }

    void skipSpace()
    {
        while (m_pos < m_s.size() && m_s.at(m_pos).isSpace())
            ++m_pos;
    }
    bool peek(QChar c)
    {
        skipSpace();
        return m_pos < m_s.size() && m_s.at(m_pos) == c;
    }
    bool take(QChar c)
    {
        if (!peek(c))
            return false;
        ++m_pos;
        return true;
    }
    bool takeOp(const char *op)
    {
        skipSpace();
        const QLatin1String o(op);
        if (!QStringView(m_s).mid(m_pos).startsWith(o))
            return false;
        m_pos += o.size();
        return true;
    }
    bool takeWord(const char *word)
    {
        skipSpace();
        const QLatin1String w(word);
        if (!QStringView(m_s).mid(m_pos).startsWith(w, Qt::CaseInsensitive))
            return false;
        const qsizetype end = m_pos + w.size();
        if (end < m_s.size() && (m_s.at(end).isLetterOrNumber() || m_s.at(end) == QLatin1Char('_')))
            return false;
        m_pos = end;
        return true;
    }
    static bool identChar(QChar c)
    {
        return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('#');
    }

    QString identifier()
    {
        skipSpace();
        const qsizetype start = m_pos;
        while (m_pos < m_s.size() && identChar(m_s.at(m_pos)))
            ++m_pos;
        return m_s.mid(start, m_pos - start);
    }

    QVariant orExpr()
    {
        QVariant v = andExpr();
        while (takeWord("or")) {
            const QVariant r = andExpr();
            v = toBool(v) || toBool(r);
        }
        return v;
    }
    QVariant andExpr()
    {
        QVariant v = comparison();
        while (takeWord("and")) {
            const QVariant r = comparison();
            v = toBool(v) && toBool(r);
        }
        return v;
    }
    QVariant comparison()
    {
        const QVariant l = additive();
        for (const char *op : {"<>", "<=", ">=", "=", "<", ">"}) {
            if (takeOp(op)) {
                const QVariant r = additive();
                int c;
                // A number against text that reads as a number compares as numbers.
                const bool numeric = (isNumber(l) && isNumber(r)) || (isNumber(l) && readAmount(toText(r))) ||
                                     (isNumber(r) && readAmount(toText(l)));
                c = numeric ? compareNumbers(l, r) : toText(l).compare(toText(r));
                const QLatin1String o(op);
                if (o == QLatin1String("<>"))
                    return c != 0;
                if (o == QLatin1String("<="))
                    return c <= 0;
                if (o == QLatin1String(">="))
                    return c >= 0;
                if (o == QLatin1String("="))
                    return c == 0;
                if (o == QLatin1String("<"))
                    return c < 0;
                return c > 0;
            }
        }
        return l;
    }
    QVariant additive()
    {
        QVariant v = multiplicative();
        for (;;) {
            if (take(QLatin1Char('+'))) {
                const QVariant r = multiplicative();
                if (isNumber(v) && isNumber(r))
                    v = arithmetic('+', v, r);
                else
                    v = QString(toText(v) + toText(r));
            } else if (take(QLatin1Char('-'))) {
                v = arithmetic('-', v, multiplicative());
            } else {
                return v;
            }
        }
    }
    QVariant multiplicative()
    {
        QVariant v = unary();
        for (;;) {
            if (take(QLatin1Char('*'))) {
                v = arithmetic('*', v, unary());
            } else if (take(QLatin1Char('/'))) {
                const double d = toNumber(unary());
                if (d == 0)
                    fail(tr("sıfıra bölme"));
                v = toNumber(v) / d;
            } else {
                return v;
            }
        }
    }
    QVariant unary()
    {
        // Every nesting passes here; a template cannot take the stack down with it.
        if (++m_depth > 200)
            fail(tr("ifade çok derin"));
        const QVariant v = unaryBody();
        --m_depth;
        return v;
    }
    QVariant unaryBody()
    {
        if (take(QLatin1Char('-')))
            return arithmetic('-', qlonglong(0), unary());
        if (takeWord("not"))
            return !toBool(unary());
        return primary();
    }

    QString quoted(QChar q)
    {
        // Pascal strings: a doubled quote stands for one.
        QString out;
        ++m_pos;
        for (;;) {
            if (m_pos >= m_s.size())
                fail(tr("kapanmamış metin"));
            const QChar c = m_s.at(m_pos++);
            if (c == q) {
                if (m_pos < m_s.size() && m_s.at(m_pos) == q) {
                    out += q;
                    ++m_pos;
                } else {
                    return out;
                }
            } else {
                out += c;
            }
        }
    }

    // Name followed by ."FIELD" is a field; a name alone a variable.
    QVariant reference(const QString &name)
    {
        if (peek(QLatin1Char('.'))) {
            ++m_pos;
            skipSpace();
            QString field;
            if (m_pos < m_s.size() && m_s.at(m_pos) == QLatin1Char('"'))
                field = quoted(QLatin1Char('"'));
            else
                field = identifier();
            if (field.isEmpty())
                fail(tr("alan adı eksik"));
            return m_scope.field(name, field);
        }
        return m_scope.variable(name);
    }

    QVariant primary()
    {
        skipSpace();
        if (m_pos >= m_s.size())
            fail(tr("ifade eksik"));
        const QChar c = m_s.at(m_pos);
        if (c == QLatin1Char('\''))
            return quoted(c);
        if (c == QLatin1Char('#') && m_pos + 1 < m_s.size() && m_s.at(m_pos + 1).isDigit()) {
            ++m_pos; // #13: a character by its code
            const QString digits = identifier();
            return QString(QChar(digits.toInt()));
        }
        if (c == QLatin1Char('(')) {
            ++m_pos;
            QVariant v = orExpr();
            if (!take(QLatin1Char(')')))
                fail(tr("\")\" eksik"));
            return v;
        }
        if (c == QLatin1Char('<')) {
            ++m_pos;
            const QString name = identifier();
            if (name.isEmpty())
                fail(tr("\"<\" ardından ad bekleniyordu"));
            QVariant v = reference(name);
            if (!take(QLatin1Char('>')))
                fail(tr("\">\" eksik"));
            return v;
        }
        if (c.isDigit()) {
            const qsizetype start = m_pos;
            while (m_pos < m_s.size() && (m_s.at(m_pos).isDigit() || m_s.at(m_pos) == QLatin1Char('.')))
                ++m_pos;
            if (m_pos < m_s.size() &&
                (m_s.at(m_pos) == QLatin1Char('e') || m_s.at(m_pos) == QLatin1Char('E'))) {
                ++m_pos;
                if (m_pos < m_s.size() &&
                    (m_s.at(m_pos) == QLatin1Char('-') || m_s.at(m_pos) == QLatin1Char('+')))
                    ++m_pos;
                while (m_pos < m_s.size() && m_s.at(m_pos).isDigit())
                    ++m_pos;
            }
            const QString num = m_s.mid(start, m_pos - start);
            if (!num.contains(QLatin1Char('e'), Qt::CaseInsensitive)) {
                const qsizetype point = num.indexOf(QLatin1Char('.'));
                if (point < 0)
                    return num.toLongLong();
                // 0.1 written in a template is 0.1, as far as an amount's four decimals go.
                if (num.size() - point - 1 <= Money::Scale) {
                    if (const auto m = Money::parse(num, QLatin1Char('.'), QChar()))
                        return QVariant::fromValue(*m);
                }
            }
            return num.toDouble();
        }
        const QString name = identifier();
        if (name.isEmpty())
            fail(tr("beklenmeyen \"%1\"").arg(c));
        if (name.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return true;
        if (name.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            return false;
        if (peek(QLatin1Char('(')) && isAggregate(name)) {
            const AggregateCall a = aggregateAt(m_s, m_pos, name, &m_pos);
            if (m_pos < 0)
                fail(tr("%1 çağrısı eksik ya da bozuk").arg(name.toUpper()));
            return m_scope.aggregate(a.function, a.expression, a.band, a.flags);
        }
        if (peek(QLatin1Char('('))) {
            ++m_pos;
            QVariantList args;
            if (!take(QLatin1Char(')'))) {
                do {
                    args.append(orExpr());
                } while (take(QLatin1Char(',')));
                if (!take(QLatin1Char(')')))
                    fail(tr("\")\" eksik"));
            }
            return call(name, args);
        }
        return reference(name);
    }

    QVariant call(const QString &name, const QVariantList &args)
    {
        const auto is = [&](const char *n, int argc) {
            if (name.compare(QLatin1String(n), Qt::CaseInsensitive) != 0)
                return false;
            if (args.size() != argc)
                fail(tr("%1 %2 değer bekler").arg(QLatin1String(n)).arg(argc));
            return true;
        };
        if (is("FormatFloat", 2))
            return formatNumber(toText(args[0]), args[1]);
        if (is("FormatDateTime", 2))
            return formats::formatDateTime(toText(args[0]), toDateTime(args[1]));
        if (is("UpperCase", 1) ||
            (name.compare(QLatin1String("AnsiUpperCase"), Qt::CaseInsensitive) == 0 && args.size() == 1))
            return formats::toUpperTr(toText(args[0]));
        if (is("LowerCase", 1) ||
            (name.compare(QLatin1String("AnsiLowerCase"), Qt::CaseInsensitive) == 0 && args.size() == 1))
            return formats::toLowerTr(toText(args[0]));
        if (is("Trim", 1))
            return toText(args[0]).trimmed();
        if (is("Copy", 3)) {
            const QString s = toText(args[0]);
            const qsizetype from = std::max<qsizetype>(1, qsizetype(toNumber(args[1])));
            const qsizetype count = std::max<qsizetype>(0, qsizetype(toNumber(args[2])));
            return s.mid(from - 1, count);
        }
        if (is("IIF", 3))
            return toBool(args[0]) ? args[1] : args[2];
        if (is("Length", 1))
            return qlonglong(toText(args[0]).size());
        if (is("IntToStr", 1))
            return QString::number(qlonglong(std::llround(toNumber(args[0]))));
        if (is("FloatToStr", 1))
            return formatNumber(QString(), args[0]);
        if (is("DateToStr", 1))
            return formats::formatDate(toDateTime(args[0]).date());
        fail(tr("bilinmeyen işlev '%1'").arg(name));
    }

    const QString &m_s;
    qsizetype m_pos = 0;
    int m_depth = 0;
    Scope &m_scope;
};

} // namespace

QVariant evaluate(const QString &expression, Scope &scope)
{
    Parser p(expression, scope);
    return p.parseAll();
}

QString formatNumberPattern(const QString &pattern, const QVariant &value)
{
    static const QRegularExpression re(QStringLiteral(R"(^%(-)?(\d*)(?:\.(\d+))?([dDeEfFgGmMnNsS])$)"));
    const auto m = re.match(pattern.trimmed());
    if (!m.hasMatch())
        throw AppError(tr("\"%1\" geçerli bir biçim değil.").arg(pattern));
    const bool leftJustify = m.capturedLength(1) > 0;
    // A width or precision beyond any line would only cost memory: "%999999999d" is capped, and so
    // is a number of digits beyond what a double holds.
    const auto capped = [](const QString &digits, int max) {
        bool ok = false;
        const qlonglong n = digits.toLongLong(&ok);
        return ok ? int(std::min<qlonglong>(n, max)) : (digits.isEmpty() ? 0 : max);
    };
    const int width = capped(m.captured(2), MaxFormatWidth);
    const bool hasPrec = m.capturedLength(3) > 0;
    const QChar type = m.captured(4).at(0).toLower();
    const bool digitsOnly = type != QLatin1Char('s') && type != QLatin1Char('d');
    const int prec = capped(m.captured(3), digitsOnly ? MaxFormatDigits : MaxFormatWidth);
    QString out;
    const QChar dec = formats::current().decimalSeparator;
    const auto floatPattern = [&](bool grouping, int decimals) {
        QString p = grouping ? QStringLiteral(",0") : QStringLiteral("0");
        if (decimals > 0)
            p += QLatin1Char('.') + QString(decimals, QLatin1Char('0'));
        return p;
    };
    const auto fmt = [&](const QString &p) { return formatNumber(p, value); };
    switch (type.unicode()) {
    case 'n':
        out = fmt(floatPattern(true, hasPrec ? prec : 2));
        break;
    case 'm':
        out = fmt(floatPattern(true, hasPrec ? prec : 2));
        break;
    case 'f':
        out = fmt(floatPattern(false, hasPrec ? prec : 2));
        break;
    case 'd': {
        const qlonglong n = std::llround(toNumber(value));
        out = QString::number(std::abs(n)).rightJustified(hasPrec ? prec : 0, QLatin1Char('0'));
        if (n < 0)
            out.prepend(QLatin1Char('-'));
        break;
    }
    case 'e':
        out = QString::number(toNumber(value), 'E', hasPrec ? std::max(0, prec - 1) : 14)
                  .replace(QLatin1Char('.'), dec);
        break;
    case 'g':
        out = QString::number(toNumber(value), 'g', hasPrec ? prec : 15).replace(QLatin1Char('.'), dec);
        break;
    default:
        out = toText(value);
        if (hasPrec)
            out.truncate(prec);
        break;
    }
    return leftJustify ? out.leftJustified(width) : out.rightJustified(width);
}

QString displayText(const QVariant &value, FormatKind kind, const QString &formatStr)
{
    if (!value.isValid() || value.isNull())
        return {};
    if (!formatStr.isEmpty() && kind == FormatKind::Numeric) {
        if (!isNumber(value) && value.toString().trimmed().isEmpty())
            return {};
        // Text that is not a number shows as it is: a numeric format on a name field is no error.
        if (!isNumber(value) && value.metaType().id() != QMetaType::Bool && !readAmount(value.toString()))
            return value.toString();
        if (formatStr.startsWith(QLatin1Char('%')))
            return formatNumberPattern(formatStr, value);
        return formatNumber(formatStr, value);
    }
    if (!formatStr.isEmpty() && kind == FormatKind::DateTime) {
        if (!isDate(value) && value.toString().trimmed().isEmpty())
            return {};
        try {
            return formats::formatDateTime(formatStr, toDateTime(value));
        } catch (const AppError &) {
            return value.toString();
        }
    }
    if (kind == FormatKind::Boolean) {
        const QStringList names = formatStr.split(QLatin1Char(','));
        const bool b = toBool(value);
        if (names.size() == 2)
            return b ? names[1] : names[0];
        return b ? QStringLiteral("True") : QStringLiteral("False");
    }
    if (isMoney(value))
        return formats::formatFloat(QString(), value.value<Money>());
    if (isNumber(value)) {
        if (value.metaType().id() == QMetaType::Double || value.metaType().id() == QMetaType::Float)
            return formats::formatFloat(QString(), value.toDouble());
        return value.toString();
    }
    if (value.metaType().id() == QMetaType::QDate)
        return formats::formatDate(value.toDate());
    if (value.metaType().id() == QMetaType::QDateTime) {
        const QDateTime dt = value.toDateTime();
        QString s = formats::formatDate(dt.date());
        if (dt.time() != QTime(0, 0))
            s += QLatin1Char(' ') + formats::formatDateTime(formats::current().longTimePattern, dt);
        return s;
    }
    if (value.metaType().id() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    return value.toString();
}

QString expandText(const QString &text, Scope &scope, FormatKind kind, const QString &formatStr)
{
    QString out;
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype open = text.indexOf(QLatin1Char('['), i);
        if (open < 0) {
            out += QStringView(text).mid(i);
            break;
        }
        out += QStringView(text).mid(i, open - i);
        // The closing bracket, past nested brackets and quoted text.
        qsizetype depth = 0, j = open;
        QChar quote;
        for (; j < text.size(); ++j) {
            const QChar c = text.at(j);
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
            } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
                quote = c;
            } else if (c == QLatin1Char('[')) {
                ++depth;
            } else if (c == QLatin1Char(']') && --depth == 0) {
                break;
            }
        }
        if (j >= text.size())
            throw AppError(tr("\"%1\" metninde \"]\" eksik.").arg(text));
        const QString expr = text.mid(open + 1, j - open - 1);
        out += displayText(evaluate(expr, scope), kind, formatStr);
        i = j + 1;
    }
    return out;
}

QVariant Scope::aggregate(const QString &function, const QString &, const QString &, int)
{
    throw AppError(tr("%1 burada kullanılamaz").arg(function));
}

QList<AggregateCall> findAggregates(const QString &text)
{
    QList<AggregateCall> out;
    qsizetype i = 0;
    while ((i = text.indexOf(QLatin1Char('('), i)) >= 0) {
        qsizetype b = i;
        while (b > 0 && (text.at(b - 1).isLetterOrNumber() || text.at(b - 1) == QLatin1Char('_')))
            --b;
        const QString name = text.mid(b, i - b);
        qsizetype end = -1;
        if (isAggregate(name)) {
            out.append(aggregateAt(text, i, name, &end));
            if (end < 0)
                out.removeLast();
        }
        i = end > i ? end : i + 1;
    }
    return out;
}

void Accumulator::add(const QVariant &value)
{
    ++m_count;
    if (!value.isValid() || value.isNull())
        return;
    m_sum = arithmetic('+', m_sum, value);
    if (!m_min.isValid() || compareNumbers(value, m_min) < 0)
        m_min = value;
    if (!m_max.isValid() || compareNumbers(value, m_max) > 0)
        m_max = value;
}

QVariant Accumulator::result(const QString &function) const
{
    if (function == QLatin1String("COUNT"))
        return m_count;
    if (function == QLatin1String("MIN"))
        return m_min.isValid() ? m_min : QVariant(qlonglong(0));
    if (function == QLatin1String("MAX"))
        return m_max.isValid() ? m_max : QVariant(qlonglong(0));
    if (function == QLatin1String("AVG")) {
        if (m_count == 0)
            return qlonglong(0);
        if (const auto m = exactNumber(m_sum)) {
            // Four decimals, rounded half away from zero, as an amount holds them.
            const qlonglong u = m->units(), n = m_count;
            const qlonglong q = (u >= 0 ? u + n / 2 : u - n / 2) / n;
            return QVariant::fromValue(Money::fromUnits(q));
        }
        return toNumber(m_sum) / double(m_count);
    }
    return m_sum;
}

} // namespace report
