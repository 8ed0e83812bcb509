#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace q4726 {

// One element of a loaded project index, with its attributes in document order.
struct ProjectXmlNode;

// The general node operations of a bound element. A missing attribute reads as empty text; setting one
// creates it after the others, setting an existing one keeps its place.
class IXMLNode {
public:
    virtual ~IXMLNode() = default;
    virtual QString NodeName() const = 0;
    virtual bool HasAttribute(const QString& name) const = 0;
    virtual QString GetAttribute(const QString& name) const = 0;
    // Throws q4726::Error for a name that is no XML name or a value no XML file can carry.
    virtual void SetAttribute(const QString& name, const QString& value) = 0;
    virtual QStringList AttributeNames() const = 0;
};

#define Q4726_XML_ATTRIBUTE(Name)                                                                            \
    QString Name() const {                                                                                   \
        return GetAttribute(QStringLiteral(#Name));                                                          \
    }                                                                                                        \
    void Set##Name(const QString& value) {                                                                   \
        SetAttribute(QStringLiteral(#Name), value);                                                          \
    }

// A Panel element of the project index.
class IXMLPanel : public IXMLNode {
public:
    Q4726_XML_ATTRIBUTE(PanelName)
    Q4726_XML_ATTRIBUTE(PanelType)
    Q4726_XML_ATTRIBUTE(Panel_ID)
    Q4726_XML_ATTRIBUTE(Status)
};

// The root Project element of a loaded Project.XML and the document it belongs to. Its items are its Panel
// children in document order; other children are kept as they are.
class IXMLProject : public IXMLNode {
public:
    Q4726_XML_ATTRIBUTE(StartDate)
    Q4726_XML_ATTRIBUTE(ContactName)
    Q4726_XML_ATTRIBUTE(Company)
    Q4726_XML_ATTRIBUTE(Address1)
    Q4726_XML_ATTRIBUTE(Address2)
    Q4726_XML_ATTRIBUTE(City)
    Q4726_XML_ATTRIBUTE(State)
    Q4726_XML_ATTRIBUTE(PostalCode)
    Q4726_XML_ATTRIBUTE(Country)
    Q4726_XML_ATTRIBUTE(Phone)
    Q4726_XML_ATTRIBUTE(FAX)
    Q4726_XML_ATTRIBUTE(EMail)
    Q4726_XML_ATTRIBUTE(Comment)
    Q4726_XML_ATTRIBUTE(Changes)
    Q4726_XML_ATTRIBUTE(Version)
    Q4726_XML_ATTRIBUTE(Name)
    Q4726_XML_ATTRIBUTE(PanelCounter)

    // The Panel items, 0-based. An item stays valid until it is deleted or the document is freed. Panel and
    // Delete throw q4726::Error for an index out of range; Insert accepts 0 to Count (Count appends).
    virtual int Count() const = 0;
    virtual IXMLPanel& Panel(int index) = 0;
    virtual IXMLPanel& Add() = 0;
    virtual IXMLPanel& Insert(int index) = 0;
    virtual void Delete(int index) = 0;

    // The document's bytes: the declaration on the first line, the root start tag with all its attributes on
    // the second (the project manager reads Changes from there as text), one element per line below,
    // indented by two spaces, CR LF. The declared encoding is kept; a character it lacks is written as a
    // character reference.
    virtual QByteArray ToXml() const = 0;
    // Writes ToXml() to the path through an atomic replace; throws q4726::Error on failure.
    virtual void SaveToFile(const QString& path) const = 0;
    // The file the document was loaded from.
    virtual QString FileName() const = 0;
};

#undef Q4726_XML_ATTRIBUTE

class TXMLPanelType final : public IXMLPanel {
public:
    explicit TXMLPanelType(ProjectXmlNode* node) : m_node(node) {}
    ProjectXmlNode* node() const { return m_node; }

    QString NodeName() const override;
    bool HasAttribute(const QString& name) const override;
    QString GetAttribute(const QString& name) const override;
    void SetAttribute(const QString& name, const QString& value) override;
    QStringList AttributeNames() const override;

private:
    ProjectXmlNode* m_node;
};

class TXMLProjectType final : public IXMLProject {
public:
    // Takes the parsed tree; the root must be a Project element.
    TXMLProjectType(std::unique_ptr<ProjectXmlNode> root, QString declaredEncoding, QString fileName);
    ~TXMLProjectType() override;

    QString NodeName() const override;
    bool HasAttribute(const QString& name) const override;
    QString GetAttribute(const QString& name) const override;
    void SetAttribute(const QString& name, const QString& value) override;
    QStringList AttributeNames() const override;

    int Count() const override;
    IXMLPanel& Panel(int index) override;
    IXMLPanel& Add() override;
    IXMLPanel& Insert(int index) override;
    void Delete(int index) override;

    QByteArray ToXml() const override;
    void SaveToFile(const QString& path) const override;
    QString FileName() const override { return m_fileName; }

private:
    void resync();
    void checkIndex(int index) const;

    std::unique_ptr<ProjectXmlNode> m_root;
    QString m_declaredEncoding;
    QString m_fileName;
    std::vector<std::unique_ptr<TXMLPanelType>> m_items;
};

// Loads Project.XML and binds its root. Throws q4726::Error for a file that cannot be read, is not
// well-formed, or whose root is not a Project element. No DTD or external entity is ever loaded.
std::unique_ptr<IXMLProject> LoadProject(const QString& fileName);
// The same for bytes already read; fileName names the file in messages and becomes FileName().
std::unique_ptr<IXMLProject> ParseProject(const QByteArray& bytes, const QString& fileName);

} // namespace q4726
