/*
 * Checks a compiled-in XML mapping for consistency and answers where a dataset sits in its element
 * tree. validateMapping first checks the dataset definitions by themselves, then walks the element
 * tree once, and last looks for datasets the walk never met; that order matters, since the walk
 * relies on names being non-empty and unique. Failures leave through one throwing helper, so the
 * first one ends the check. The two path queries share a depth-first search and do no validation.
 * Dataset and field names compare without regard to case.
 */
#include "platform/XmlMapping.h"

#include <QSet>

#include "platform/Error.h"

namespace q4726 {

namespace {

bool hasField(const XmlDatasetDef& ds, const QString& name) {
    for (const XmlFieldDef& f : ds.fields) {
        if (f.name.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Being noreturn, it lets callers use a looked-up pointer right after the null check. The
// two-argument arg() fills both places in one pass, so a "%2" inside the title stays as text.
[[noreturn]] void fail(const XmlMapping& mapping, const QString& what) {
    throw Error(QStringLiteral("Mapeamento inválido (%1): %2").arg(mapping.fileTitle, what));
}

struct Checker {
    const XmlMapping& mapping;
    QSet<QString> seenDatasets;
    // Kept for the whole walk, not per element: if a row element feeds "Name" and a plain child
    // element feeds "name" of the same dataset, the second is refused.
    QHash<QString, QSet<QString>> fedFields; // dataset -> fields fed so far (lower case)

    void walk(const XmlElementDef& el, const QString& rowDataset) {
        if (el.name.isEmpty())
            fail(mapping, QStringLiteral("elemento sem nome"));
        // Passed down by value, so a dataset entered in one branch does not leak to its siblings.
        QString current = rowDataset;
        if (!el.dataset.isEmpty()) {
            const XmlDatasetDef* ds = findDataset(mapping, el.dataset);
            if (!ds)
                fail(mapping, QStringLiteral("conjunto %1 não definido").arg(el.dataset));
            if (seenDatasets.contains(ds->name))
                fail(mapping, QStringLiteral("conjunto %1 mapeado duas vezes").arg(ds->name));
            seenDatasets.insert(ds->name);
            // A dataset with no enclosing row must have no nested field, and one inside a row must
            // have one.
            if (rowDataset.isEmpty() != ds->nestedField.isEmpty())
                fail(mapping, QStringLiteral("campo aninhado de %1 não condiz com o mestre").arg(ds->name));
            // Takes the definition's spelling, so fedFields has one key per dataset however the
            // elements write it.
            current = ds->name;
        }
        if (!el.attributes.empty()) {
            if (current.isEmpty())
                fail(mapping, QStringLiteral("atributos de %1 fora de qualquer linha").arg(el.name));
            const XmlDatasetDef* ds = findDataset(mapping, current);
            for (const XmlAttrDef& a : el.attributes) {
                if (!hasField(*ds, a.field))
                    fail(mapping, QStringLiteral("campo %1 não existe em %2").arg(a.field, current));
                QSet<QString>& fed = fedFields[current];
                const QString key = a.field.toLower();
                if (fed.contains(key))
                    fail(mapping,
                         QStringLiteral("campo %1 de %2 alimentado duas vezes").arg(a.field, current));
                fed.insert(key);
            }
        }
        for (const XmlElementDef& child : el.children)
            walk(child, current);
    }
};

// Leaves path and master untouched unless it finds a match. For dsZone in Config > Zones > Zone,
// the prefix grows to "Config\Zones\Zone", and enclosing stays empty if neither outer element
// names a dataset.
bool findPath(const XmlElementDef& el, const QString& dataset, const QString& prefix, QString& path,
              QString& master, const QString& enclosing) {
    const QString here = prefix.isEmpty() ? el.name : prefix + QLatin1Char('\\') + el.name;
    if (el.dataset.compare(dataset, Qt::CaseInsensitive) == 0) {
        path = here;
        master = enclosing;
        return true;
    }
    const QString nextEnclosing = el.dataset.isEmpty() ? enclosing : el.dataset;
    for (const XmlElementDef& child : el.children) {
        if (findPath(child, dataset, here, path, master, nextEnclosing))
            return true;
    }
    return false;
}

} // namespace

// The pointer goes into mapping.datasets and holds only while that vector is unchanged.
const XmlDatasetDef* findDataset(const XmlMapping& mapping, const QString& name) {
    for (const XmlDatasetDef& ds : mapping.datasets) {
        if (ds.name.compare(name, Qt::CaseInsensitive) == 0)
            return &ds;
    }
    return nullptr;
}

void validateMapping(const XmlMapping& mapping) {
    QSet<QString> names;
    for (const XmlDatasetDef& ds : mapping.datasets) {
        if (ds.name.isEmpty())
            fail(mapping, QStringLiteral("conjunto sem nome"));
        if (names.contains(ds.name.toLower()))
            fail(mapping, QStringLiteral("conjunto %1 definido duas vezes").arg(ds.name));
        names.insert(ds.name.toLower());
        QSet<QString> fieldNames;
        for (const XmlFieldDef& f : ds.fields) {
            if (f.name.isEmpty() || f.width <= 0)
                fail(mapping, QStringLiteral("campo inválido em %1").arg(ds.name));
            if (fieldNames.contains(f.name.toLower()))
                fail(mapping, QStringLiteral("campo %1 repetido em %2").arg(f.name, ds.name));
            fieldNames.insert(f.name.toLower());
        }
        if (ds.order != RowOrder::File && !hasField(ds, ds.keyField))
            fail(mapping, QStringLiteral("chave %1 não existe em %2").arg(ds.keyField, ds.name));
        // A calculated field needs Integer order and a name that no declared field already has.
        if (!ds.calcField.isEmpty() && (ds.order != RowOrder::Integer || hasField(ds, ds.calcField)))
            fail(mapping, QStringLiteral("campo calculado %1 inválido em %2").arg(ds.calcField, ds.name));
    }
    Checker checker{mapping, {}, {}};
    checker.walk(mapping.root, QString());
    for (const XmlDatasetDef& ds : mapping.datasets) {
        if (!checker.seenDatasets.contains(ds.name))
            fail(mapping, QStringLiteral("conjunto %1 sem elemento").arg(ds.name));
    }
}

// An unknown dataset also gives an empty string, the same as a top one.
QString masterOf(const XmlMapping& mapping, const QString& dataset) {
    QString path;
    QString master;
    findPath(mapping.root, dataset, QString(), path, master, QString());
    return master;
}

QString elementPathOf(const XmlMapping& mapping, const QString& dataset) {
    QString path;
    QString master;
    if (!findPath(mapping.root, dataset, QString(), path, master, QString()))
        return QString();
    // The path is given below the root element.
    const qsizetype cut = path.indexOf(QLatin1Char('\\'));
    // "Config\Zones\Zone" becomes "Zones\Zone"; a path without a separator is the root itself.
    return cut < 0 ? QString() : path.mid(cut + 1);
}

} // namespace q4726
