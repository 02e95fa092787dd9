// The application's style: Qt's Fusion, whatever the desktop, so that sizes and looks are the same on
// every machine; over it, what the layer's widgets ask for themselves: owner-drawn menu items measured
// and drawn by their items' handlers, menu windows without margins, an edit's password character.
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionMenuItem>

#include "platform/gui/Forms.h"
#include "platform/gui/MenusQt.h"
#include "platform/gui/PontQt.h"
#include "platform/gui/StdCtrls.h"

namespace kz {

namespace {

// Answers the widget only when it is a menu whose items are drawn by their handlers. A null widget
// gives null too, since the cast of a null pointer is null, so callers need a single test before
// leaving the case to Fusion.
const TMenuQt* MenuProprietaire(const QWidget* Widget) {
  const auto* M = dynamic_cast<const TMenuQt*>(Widget);
  return M && M->ProprietaireDessine() ? M : nullptr;
}

const TBarreMenuQt* BarreProprietaire(const QWidget* Widget) {
  const auto* B = dynamic_cast<const TBarreMenuQt*>(Widget);
  return B && B->ProprietaireDessine() ? B : nullptr;
}

// Each override looks for the widgets it treats itself and returns early for them; whatever does
// not match goes with its arguments unchanged to QProxyStyle, and so to Fusion. It keeps no state:
// what it needs is read from the widget at each call.
class TStyleApplication final : public QProxyStyle {
 public:
  // The proxy takes ownership of the Fusion style it is given.
  TStyleApplication() : QProxyStyle(QStyleFactory::create("Fusion")) { setObjectName("kz-fusion"); }

  QSize sizeFromContents(ContentsType Type, const QStyleOption* Option, const QSize& Taille,
                         const QWidget* Widget) const override {
    if (Type == CT_MenuItem)
      if (const TMenuQt* M = MenuProprietaire(Widget))
        if (const auto* O = qstyleoption_cast<const QStyleOptionMenuItem*>(Option))
          if (TMenuItem* Item = M->ItemDeOption(*O)) {
            // Filled by the lambda through its reference and read as soon as the call returns.
            // Until then it is Qt's invalid size (-1, -1), not an empty one.
            QSize R;
            ExecuterSousDistribution(Item, [&] { R = M->TailleElement(Item, *O); });
            return R;
          }
    if (Type == CT_MenuBarItem)
      if (const TBarreMenuQt* B = BarreProprietaire(Widget))
        if (const auto* O = qstyleoption_cast<const QStyleOptionMenuItem*>(Option))
          if (TMenuItem* Item = B->ItemDeOption(*O)) {
            QSize R;
            ExecuterSousDistribution(Item, [&] { R = B->TailleElement(Item); });
            return R;
          }
    return QProxyStyle::sizeFromContents(Type, Option, Taille, Widget);
  }

  void drawControl(ControlElement Element, const QStyleOption* Option, QPainter* Peintre,
                   const QWidget* Widget) const override {
    if (Element == CE_MenuItem)
      if (const TMenuQt* M = MenuProprietaire(Widget))
        if (const auto* O = qstyleoption_cast<const QStyleOptionMenuItem*>(Option))
          if (TMenuItem* Item = M->ItemDeOption(*O)) {
            // Qt hands styles a const widget, while the drawing goes through a non-const pointer.
            auto* Menu = const_cast<TMenuQt*>(M);
            ExecuterSousDistribution(Item, [&] { Menu->DessinerElement(Item, *O, *Peintre); });
            if (O->menuItemType == QStyleOptionMenuItem::SubMenu) {
              // The submenu's arrow, as the platform added it to an owner-drawn item.
              QStyleOption Fleche(*O);
              const int C = O->rect.height();
              // QRect::right() is the last pixel inside. For an item 100 wide and 20 high at (0,
              // 0), C is 20 and the arrow is a 10 x 10 square at x = 99 - 10 - 4 = 85, y = 5. It
              // is drawn after the handler, so the item's background does not cover it.
              Fleche.rect = QRect(O->rect.right() - C / 2 - 4, O->rect.top() + C / 4, C / 2, C / 2);
              QProxyStyle::drawPrimitive(PE_IndicatorArrowRight, &Fleche, Peintre, Widget);
            }
            return;
          }
    if (Element == CE_MenuBarItem)
      if (const TBarreMenuQt* B = BarreProprietaire(Widget))
        if (const auto* O = qstyleoption_cast<const QStyleOptionMenuItem*>(Option))
          if (TMenuItem* Item = B->ItemDeOption(*O)) {
            auto* Barre = const_cast<TBarreMenuQt*>(B);
            ExecuterSousDistribution(Item, [&] { Barre->DessinerElement(Item, *O, *Peintre); });
            return;
          }
    // Unlike the items, this does not depend on owner drawing: a bar colour other than clNone is
    // enough.
    if (Element == CE_MenuBarEmptyArea)
      if (const auto* B = dynamic_cast<const TBarreMenuQt*>(Widget); B && B->Menu()->CouleurBarre() != clNone) {
        Peintre->fillRect(Option->rect, CouleurQt(B->Menu()->CouleurBarre()));
        return;
      }
    QProxyStyle::drawControl(Element, Option, Peintre, Widget);
  }

  int pixelMetric(PixelMetric Metrique, const QStyleOption* Option, const QWidget* Widget) const override {
    switch (Metrique) {
      case PM_MenuPanelWidth:
      case PM_MenuHMargin:
      case PM_MenuVMargin:
        // Without these margins the items reach the edges of the menu window, leaving no strip
        // around them that their handlers do not paint.
        if (MenuProprietaire(Widget)) return 0;
        break;
      case PM_MenuBarItemSpacing:
      case PM_MenuBarHMargin:
      case PM_MenuBarVMargin:
      case PM_MenuBarPanelWidth:
        if (BarreProprietaire(Widget)) return 0;
        break;
      default:
        break;
    }
    return QProxyStyle::pixelMetric(Metrique, Option, Widget);
  }

  void drawPrimitive(PrimitiveElement Element, const QStyleOption* Option, QPainter* Peintre,
                     const QWidget* Widget) const override {
    if (Element == PE_PanelMenu)
      if (const TMenuQt* M = MenuProprietaire(Widget)) {
        // An owner-drawn menu without a colour of its own takes clMenu; a bar without one, below,
        // is left to Fusion.
        const TColor Fond = M->Menu()->CouleurFond();
        Peintre->fillRect(Option->rect, CouleurQt(Fond == clNone ? clMenu : Fond));
        return;
      }
    if (Element == PE_PanelMenuBar)
      if (const auto* B = dynamic_cast<const TBarreMenuQt*>(Widget); B && B->Menu()->CouleurBarre() != clNone) {
        Peintre->fillRect(Option->rect, CouleurQt(B->Menu()->CouleurBarre()));
        return;
      }
    QProxyStyle::drawPrimitive(Element, Option, Peintre, Widget);
  }

  int styleHint(StyleHint Indice, const QStyleOption* Option, const QWidget* Widget,
                QStyleHintReturn* Retour) const override {
    // The hint is a single UTF-16 unit: '*' gives 42. With a PasswordChar of 0 the test fails and
    // Fusion's own character is answered.
    if (Indice == SH_LineEdit_PasswordCharacter)
      if (const auto* E = dynamic_cast<const TCustomEdit*>(ControleDuWidget(Widget)); E && E->PasswordChar())
        return TexteQt(std::string(1, E->PasswordChar())).at(0).unicode();
    return QProxyStyle::styleHint(Indice, Option, Widget, Retour);
  }
};

}  // namespace

// Makes a new style at each call, which the caller receives to own.
QStyle* CreerStyleApplication() { return new TStyleApplication(); }

}  // namespace kz
