#pragma once
// The HTML 4.01 character references: the four SGML entities and the 248 named references of the
// Latin-1, symbol and special sets (codes 160 to 9830), 252 in all; and the program-wide table.
#include "framework/ObjetInterfacable.h"
#include "localisation/EntiteSgml.h"

namespace kz {

class TEntitesHtml : public TEntitesSgml {
  KZ_CLASSE(TEntitesHtml, TEntitesSgml)
 public:
  TEntitesHtml();

  static constexpr int32_t NombreEntites = 252;
};

// The program-wide HTML table, made on first use and freed by the finalisation pass (a later use makes
// a new one). Any thread may ask for it; the table itself is only read.
class TEntitesHtmlParDefaut : public TClasseFinalisable {
  KZ_CLASSE(TEntitesHtmlParDefaut, TClasseFinalisable)
 public:
  static TEntitesHtml& Entites();
  static void Finaliser();
};

}  // namespace kz
