#pragma once
// The XML export of the object database: the node interface it writes to, the interface of what can
// export itself, and the document that holds the nodes.
//
// IXMLNode is the platform's XML document node as the export needs it: add a named child element and
// set a named attribute; a field's element also carries its value as text. Every text given to a node
// is Windows-1252, as every string of the core; the document writes UTF-8.
//
// A node belongs to its document and lives as long as it: nobody frees a node, and no counting is
// needed. Main thread only.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/rtl/System.h"

namespace kz {

class IXMLNode {
 public:
  // A new element named Nom, appended as the last child of this node.
  virtual IXMLNode* AddChild(const std::string& Nom) = 0;
  // Sets the attribute Nom to Valeur (replacing an attribute of that name).
  virtual void SetAttribute(const std::string& Nom, const std::string& Valeur) = 0;
  // Replaces the element's text.
  virtual void SetText(const std::string& Texte) = 0;

 protected:
  ~IXMLNode() = default;
};

// Export modes of the objects (tables, bases, indexes, columns, articles).
constexpr uint8_t ModeXMLReferentiel = 0;
constexpr uint8_t ModeXMLSchema = 1;
constexpr uint8_t ModeXMLDonnees = 2;

// Parts of the referential's export, as bits of a set.
constexpr uint8_t PartieXMLReferentiel = 1 << 0;
constexpr uint8_t PartieXMLSchema = 1 << 1;
constexpr uint8_t PartieXMLDonnees = 1 << 2;

class IXMLExportable : public virtual IInterface {
 public:
  KZ_IID("{52224EDB-D2FD-406D-997D-504350F735E9}")
  // Writes the object under Noeud in the given mode; NoeudCree is the element it made (Noeud itself,
  // or null, where the object makes none).
  virtual void ExporterXML(IXMLNode* Noeud, uint8_t Mode, IXMLNode*& NoeudCree) = 0;
};

// An XML document in memory. Its node (Document) takes the document element as its first child.
class TDocumentXML {
 public:
  TDocumentXML();
  ~TDocumentXML();
  TDocumentXML(const TDocumentXML&) = delete;
  TDocumentXML& operator=(const TDocumentXML&) = delete;

  // The document node; valid as long as the document.
  IXMLNode* Document();
  // The document as UTF-8 text: no declaration, one element per line indented by two spaces, an
  // element holding only text on one line, LF line ends.
  std::string TexteUtf8() const;

 private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
};

}  // namespace kz
