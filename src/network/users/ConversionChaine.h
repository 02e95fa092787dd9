#pragma once
// Token splitting of the settings texts (the security settings file, the security screens).
#include <string>
#include <string_view>

namespace kz {

class TMethodesConversionChaine {
 public:
  TMethodesConversionChaine() = delete;

  // Jeton := the text before the first occurrence of Separateur and Texte := what follows it. Without
  // the separator, Jeton := the whole text and Texte := "". With an empty separator, Jeton := the whole
  // text and Texte is unchanged.
  static void ExtraireJeton(std::string& Texte, std::string_view Separateur, std::string& Jeton);
};

}  // namespace kz
