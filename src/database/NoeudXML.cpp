/*
 * Builds an XML document in memory on top of pugixml. Each node handed out is a thin wrapper
 * around a pugixml handle, stored in a deque that the document owns and that AddChild extends.
 * Names and texts are converted from Windows-1252 to UTF-8 as they enter.
 */
#include "database/NoeudXML.h"

#include <deque>
#include <pugixml.hpp>
#include <sstream>

#include "platform/rtl/Windows1252.h"

namespace kz {

namespace {

class TNoeudPugi final : public IXMLNode {
 public:
  TNoeudPugi(pugi::xml_node Noeud, std::deque<TNoeudPugi>* Noeuds) : FNoeud(Noeud), FNoeuds(Noeuds) {}

  IXMLNode* AddChild(const std::string& Nom) override {
    FNoeuds->emplace_back(FNoeud.append_child(Cp1252VersUtf8(Nom).c_str()), FNoeuds);
    return &FNoeuds->back();
  }
  void SetAttribute(const std::string& Nom, const std::string& Valeur) override {
    const std::string NomUtf8 = Cp1252VersUtf8(Nom);
    pugi::xml_attribute Attribut = FNoeud.attribute(NomUtf8.c_str());
    // pugixml's append_attribute does not look for an existing name, so appending without the
    // search above could write the same attribute twice.
    if (!Attribut) Attribut = FNoeud.append_attribute(NomUtf8.c_str());
    Attribut.set_value(Cp1252VersUtf8(Valeur).c_str());
  }
  void SetText(const std::string& Texte) override { FNoeud.text().set(Cp1252VersUtf8(Texte).c_str()); }

 private:
  pugi::xml_node FNoeud;
  // The document's nodes: a deque keeps their addresses while it grows.
  std::deque<TNoeudPugi>* FNoeuds;
};

}  // namespace

struct TDocumentXML::TImpl {
  pugi::xml_document Document;
  std::deque<TNoeudPugi> Noeuds;
};

TDocumentXML::TDocumentXML() : FImpl(std::make_unique<TImpl>()) {
  // The first wrapper stands for the document itself. AddChild only appends at the back, so
  // front() keeps returning it.
  FImpl->Noeuds.emplace_back(FImpl->Document, &FImpl->Noeuds);
}

TDocumentXML::~TDocumentXML() = default;

IXMLNode* TDocumentXML::Document() { return &FImpl->Noeuds.front(); }

std::string TDocumentXML::TexteUtf8() const {
  std::ostringstream Flux;
  FImpl->Document.save(Flux, "  ", pugi::format_indent | pugi::format_no_declaration, pugi::encoding_utf8);
  return Flux.str();
}

}  // namespace kz
