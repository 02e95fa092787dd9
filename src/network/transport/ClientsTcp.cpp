/*
 * Keeps the TCP server's connection records in a map by connection number and mirrors their key
 * columns in Xi rows, so that a record can also be found by address, kind, carrier or flag. A
 * record enters through Ajouter, changes through Ecrire and leaves through Retirer, which keep
 * rows, socket map and per-direct counts in step. The rows share one buffer, FLignes: a search
 * writes its key there, and the row found is read back from it. Two free functions decide, from
 * plain values, whether a relay may announce another client and which connections to cut.
 */
#include "network/transport/ClientsTcp.h"

#include <algorithm>

#include "framework/Comparai.h"
#include "framework/Xi.h"
#include "network/transport/VMIPAddress.h"
#include "platform/rtl/Octets.h"

namespace kz {

namespace {

// A row of the table (52 bytes): the key columns of one record.
//   0  remote address        16     22 identified user code  string[3]
//   16 kind of process        1     28 socket number         u64
//   17 direct flag            1     36 connection number     u32
//   18 login state            1     40 carrier number        u32
//   19 exclusive mode asked   1     44 upstream number       u32
//   20 lock asked             1     48 server profile        u32
//   21 long processing        1
constexpr int32_t TailleLigne = 52;
// EncoderLigne writes at these positions and the constructor declares the key columns from them,
// so moving a field means checking that the fields still do not overlap and that the last one ends
// at TailleLigne: 48 + 4 = 52.
constexpr std::size_t PosAdresse = 0, PosGenre = 16, PosDirect = 17, PosEtatLogin = 18, PosModeExclusif = 19,
                      PosVerrou = 20, PosTraitementLong = 21, PosCode = 22, PosNumeroSocket = 28, PosIdent = 36,
                      PosPorteur = 40, PosAmont = 44, PosProfil = 48;
constexpr int32_t IndexIdent = 1, IndexSocket = 4, IndexPorteur = 6, IndexAdresse = 7, IndexGenre = 8;
constexpr int32_t IndexModeExclusif = 9, IndexTraitementLong = 10, IndexVerrou = 11;

// A view on the buffer itself, not a copy: writing through it replaces the current row's bytes,
// which is how both searches and updates hand their values to Xi.
std::span<uint8_t> Ligne(uint8_t* Lignes) { return {Lignes, TailleLigne}; }

}  // namespace

bool GenrePorteur(TypeGenreProcess Genre) {
  return Genre == GP_Serveur || Genre == GP_ServeurHttp || Genre == GP_Relais;
}

// The tests run in order, so a carrier over both limits is answered TropProfond. With
// ProfondeurMax 8, a carrier at depth 7 may still announce (7 + 1 = 8) and one at depth 8 may not;
// with Maximum 100, the 100th client is admitted when 99 already travel on the socket.
TypeAdmissionRelaye AdmettreClientRelaye(const TypeConnexionClient& Porteur, uint32_t ProfondeurPorteur,
                                         uint32_t PortesSurDirect, uint32_t Maximum, uint32_t ProfondeurMax) {
  const bool IdentifieCommeProgramme = GenrePorteur(Porteur.GenreProcess) && !Porteur.CodeUtilisateur.Vue().empty() &&
                                       !Porteur.LoginEtendu.Vue().empty();
  if (!IdentifieCommeProgramme) return TypeAdmissionRelaye::NonPorteur;
  if (ProfondeurPorteur + 1 > ProfondeurMax) return TypeAdmissionRelaye::TropProfond;
  if (PortesSurDirect >= Maximum) return TypeAdmissionRelaye::Plafond;
  return TypeAdmissionRelaye::Admis;
}

// For sockets 5 (open), 9 (closing) and 3 (open) with Nombre 2, the answer is the connection of
// socket 9, then that of socket 3. The list is taken by value because sorting reorders it.
std::vector<uint32_t> ConnexionsACouper(std::vector<TCandidatCoupure> Candidates, std::size_t Nombre) {
  const auto Avant = [](const TCandidatCoupure& A, const TCandidatCoupure& B) {
    if (A.Fermeture != B.Fermeture) return A.Fermeture;
    return A.NumeroSocket < B.NumeroSocket;
  };
  // Without this bound, the middle iterator given to partial_sort would pass the end whenever more
  // cuts are asked than there are candidates.
  Nombre = std::min(Nombre, Candidates.size());
  std::partial_sort(Candidates.begin(), Candidates.begin() + static_cast<std::ptrdiff_t>(Nombre), Candidates.end(),
                    Avant);
  std::vector<uint32_t> Resultat;
  Resultat.reserve(Nombre);
  for (std::size_t I = 0; I < Nombre; ++I) Resultat.push_back(Candidates[I].Connexion);
  return Resultat;
}

// ---------------------------------------------------------------------------------------------------
// TClientTcp

TClientTcp::TClientTcp(uint32_t Connexion, uint32_t Porteur, TDateTime Heure)
    : FMotDePasse(Create<TMotDePasse>()),
      FMotDePasse2(Create<TMotDePasse>()),
      FFileSortie(Create<TBufferDynamique>()),
      FFileEntree(Create<TBufferDynamique>()) {
  FValeurs.IdentConnexion = Connexion;
  FValeurs.NumeroPorteur = Porteur;
  FValeurs.HeureConnexion = Heure;
  FValeurs.EtatLogin = EtatLoginInitial;
}

// Must come before Ajouter, which enters the record in FParSocket under the number set here;
// Ecrire never changes that number afterwards.
void TClientTcp::DefinirSocket(ISocketClientTcp& Socket) {
  FSocket = &Socket;
  FValeurs.NumeroSocket = Socket.Numero();
  FValeurs.AdresseDistante = Socket.AdresseDistante();
  FValeurs.Direct = 1;
}

// A pointer taken earlier from StreamEnvoi() must not be used after this call, since the stream it
// names is replaced.
void TClientTcp::CreerStreamEnvoi() { FStreamEnvoi.reset(Create<TMemoryStream>()); }

void TClientTcp::LibererStreamEnvoi() { FStreamEnvoi.reset(); }

void TClientTcp::CreerStreamReception() { FStreamReception.reset(Create<TMemoryStream>()); }

void TClientTcp::LibererStreamReception() { FStreamReception.reset(); }

// The two saved numbers are put back because maps depend on them: FClients is keyed by the
// connection number and FParSocket by the socket number, and Ecrire updates neither.
void TClientTcp::Copier(const TypeConnexionClient& C) {
  const uint32_t Connexion = FValeurs.IdentConnexion;
  const uint64_t NumeroSocket = FValeurs.NumeroSocket;
  FValeurs = C;
  FValeurs.IdentConnexion = Connexion;
  FValeurs.NumeroSocket = NumeroSocket;
}

// ---------------------------------------------------------------------------------------------------
// TTableClientsTcp

TTableClientsTcp::TTableClientsTcp() {
  uint8_t* T = nullptr;
  // T is both the handle of the rows and the address of the row buffer, so the column addresses
  // below can be computed only once this call has set it. The last argument matches the highest
  // key number defined, 11.
  XiCreer(T, 0, TailleLigne, 11);
  XiDefinirIndex(T, IndexIdent, 1, true);
  XiDefinirColonne(T, IndexIdent, 1, T + PosIdent, 4, ComparerCardinal);
  XiDefinirIndex(T, 2, 1, false);
  XiDefinirColonne(T, 2, 1, T + PosCode, 4, ComparerChaines);
  XiDefinirIndex(T, 3, 3, false);
  XiDefinirColonne(T, 3, 1, T + PosDirect, 1, ComparerByteDecroissant);
  XiDefinirColonne(T, 3, 2, T + PosPorteur, 4, ComparerCardinal);
  XiDefinirColonne(T, 3, 3, T + PosIdent, 4, ComparerCardinal);
  XiDefinirIndex(T, IndexSocket, 2, false);
  // Compared as plain bytes: this key only has to bring equal socket numbers together, and the
  // connection number in the second column orders the rows within such a group.
  XiDefinirColonne(T, IndexSocket, 1, T + PosNumeroSocket, 8, ComparerOctets);
  XiDefinirColonne(T, IndexSocket, 2, T + PosIdent, 4, ComparerCardinal);
  XiDefinirIndex(T, 5, 1, false);
  XiDefinirColonne(T, 5, 1, T + PosAmont, 4, ComparerCardinal);
  XiDefinirIndex(T, IndexPorteur, 2, false);
  XiDefinirColonne(T, IndexPorteur, 1, T + PosPorteur, 4, ComparerCardinal);
  XiDefinirColonne(T, IndexPorteur, 2, T + PosIdent, 4, ComparerCardinal);
  XiDefinirIndex(T, IndexAdresse, 1, false);
  XiDefinirColonne(T, IndexAdresse, 1, T + PosAdresse, 16, ComparerOctets);
  XiDefinirIndex(T, IndexGenre, 2, false);
  XiDefinirColonne(T, IndexGenre, 1, T + PosGenre, 1, ComparerByte);
  XiDefinirColonne(T, IndexGenre, 2, T + PosProfil, 4, ComparerCardinal);
  // The descending flag puts rows that have it first, and the ascending login state orders them
  // from there. UnClientA reads just the first row and relies on both directions.
  const auto DefinirDrapeau = [T](int32_t Index, std::size_t Position) {
    XiDefinirIndex(T, Index, 2, false);
    XiDefinirColonne(T, Index, 1, T + Position, 1, ComparerByteDecroissant);
    XiDefinirColonne(T, Index, 2, T + PosEtatLogin, 1, ComparerByte);
  };
  DefinirDrapeau(IndexModeExclusif, PosModeExclusif);
  DefinirDrapeau(IndexTraitementLong, PosTraitementLong);
  DefinirDrapeau(IndexVerrou, PosVerrou);
  FLignes = T;
}

TTableClientsTcp::~TTableClientsTcp() {
  FClients.clear();
  XiLiberer(FLignes);
}

// The row starts zeroed because Ecrire compares two encoded rows whole: bytes no field fills, such
// as 26 and 27 between the code and the socket number, must be equal in both.
TTableClientsTcp::TLigne TTableClientsTcp::EncoderLigne(const TypeConnexionClient& C) {
  static_assert(std::tuple_size_v<TLigne> == TailleLigne);
  TLigne L{};
  const std::span<uint8_t> S(L);
  EcrireOctetsA(S, PosAdresse, EncoderAdresseSocket(C.AdresseDistante));
  EcrireU8A(S, PosGenre, C.GenreProcess);
  EcrireU8A(S, PosDirect, C.Direct);
  EcrireU8A(S, PosEtatLogin, C.EtatLogin);
  EcrireU8A(S, PosModeExclusif, C.ModeExclusifDemande);
  EcrireU8A(S, PosVerrou, C.VerrouDemande);
  EcrireU8A(S, PosTraitementLong, C.TraitementLongEnCours);
  EcrireOctetsA(S, PosCode, C.CodeUtilisateur.Encoder());
  EcrireU64A(S, PosNumeroSocket, C.NumeroSocket);
  EcrireU32A(S, PosIdent, C.IdentConnexion);
  EcrireU32A(S, PosPorteur, C.NumeroPorteur);
  EcrireU32A(S, PosAmont, C.NumeroAmont);
  EcrireU32A(S, PosProfil, C.IdentProfilServeur);
  return L;
}

// The connection number is checked as well as the row number, so a caller never modifies or
// deletes a row that belongs to another record.
bool TTableClientsTcp::AllerLigne(const TClientTcp& Client) {
  return XiAller(FLignes, Client.FNumeroLigne) && LireU32A(Ligne(FLignes), PosIdent) == Client.Connexion();
}

TClientTcp* TTableClientsTcp::ClientDeLigne() const { return Client(LireU32A(Ligne(FLignes), PosIdent)); }

// Undoes the record's previous count first, so it can be called again after a carrier change. With
// 10 direct, 11 carried by 10 and 12 carried by 11, record 12 gets direct 10 and depth 2, and the
// count of 10 is 2. A record whose carrier is unknown, or has no direct connection itself, stays
// at 0 and is not counted.
void TTableClientsTcp::Situer(TClientTcp& Client) {
  if (Client.FDirect != 0 && Client.FDirect != Client.Connexion())
    if (const auto Compte = FPortesParDirect.find(Client.FDirect);
        Compte != FPortesParDirect.end() && --Compte->second == 0)
      FPortesParDirect.erase(Compte);
  const TypeConnexionClient& C = Client.Valeurs();
  Client.FDirect = 0;
  Client.FProfondeur = 0;
  // Tested before any lookup: Ajouter calls this while the record is not yet in FClients, so a
  // direct connection would not find itself there.
  if (C.NumeroPorteur == C.IdentConnexion) {
    Client.FDirect = C.IdentConnexion;
    return;
  }
  const TClientTcp* Porteur = this->Client(C.NumeroPorteur);
  if (!Porteur || Porteur->FDirect == 0) return;
  Client.FDirect = Porteur->FDirect;
  Client.FProfondeur = Porteur->FProfondeur + 1;
  ++FPortesParDirect[Client.FDirect];
}

void TTableClientsTcp::ResituerDerriere(TClientTcp& Client) {
  // Nothing in the server moves a carrier; a walk without recursion all the same.
  std::vector<TClientTcp*> AFaire{&Client};
  while (!AFaire.empty()) {
    TClientTcp* C = AFaire.back();
    AFaire.pop_back();
    // A carrier is placed before the records behind it are taken up, because Situer copies the
    // carrier's direct connection and adds one to its depth.
    Situer(*C);
    for (uint32_t N : Portes(C->Connexion()))
      if (TClientTcp* Derriere = this->Client(N)) AFaire.push_back(Derriere);
  }
}

// The number is checked before the row buffer is touched, so a duplicate leaves the rows as they
// were. When Xi refuses the row, neither the maps nor the counts have changed yet.
bool TTableClientsTcp::Ajouter(std::unique_ptr<TClientTcp> Client) {
  const TypeConnexionClient& C = Client->Valeurs();
  if (FClients.contains(C.IdentConnexion)) return false;
  EcrireOctetsA(Ligne(FLignes), 0, EncoderLigne(C));
  if (!XiAjouter(FLignes)) return false;
  // Kept so that AllerLigne can return to this row later, whatever searches have moved the current
  // row in between.
  Client->FNumeroLigne = XiNumeroCourant(FLignes);
  Situer(*Client);
  if (C.NumeroSocket != 0) {
    const auto [Place, Nouvelle] = FParSocket.try_emplace(C.NumeroSocket, Client.get());
    // The lowest connection number answers for a shared socket: if 7 is registered and 5 arrives
    // naming the same socket, 5 takes the place.
    if (!Nouvelle && Place->second->Connexion() > C.IdentConnexion) Place->second = Client.get();
  }
  // Moving the pointer does not move the record, so C and the address stored in FParSocket stay
  // valid.
  FClients.emplace(C.IdentConnexion, std::move(Client));
  return true;
}

TClientTcp* TTableClientsTcp::Ecrire(const TypeConnexionClient& C) {
  TClientTcp* Client = this->Client(C.IdentConnexion);
  if (!Client) return nullptr;
  // Encoded before Copier overwrites the values; the comparison below needs both states.
  const TLigne Avant = EncoderLigne(Client->Valeurs());
  const uint32_t PorteurAvant = Client->Valeurs().NumeroPorteur;
  Client->Copier(C);
  const TLigne Apres = EncoderLigne(Client->Valeurs());
  // Most writes change no key column (a counter, a setting, a stream): the row stays where it is.
  if (Apres == Avant) return Client;
  // The buffer may hold another row or a search key, so the record's own row has to be made
  // current before its new bytes are written and XiModifier is called.
  if (!AllerLigne(*Client)) return nullptr;
  EcrireOctetsA(Ligne(FLignes), 0, Apres);
  XiModifier(FLignes);
  // Only a new carrier can change where the frames travel, and it does so for the records behind
  // this one too, hence the walk.
  if (Client->Valeurs().NumeroPorteur != PorteurAvant) ResituerDerriere(*Client);
  return Client;
}

// Ownership passes to the caller, so the record's queues, streams and passwords live until the
// returned pointer is released.
std::unique_ptr<TClientTcp> TTableClientsTcp::Retirer(uint32_t Connexion) {
  const auto Trouve = FClients.find(Connexion);
  if (Trouve == FClients.end()) return nullptr;
  if (AllerLigne(*Trouve->second)) XiSupprimer(FLignes);
  std::unique_ptr<TClientTcp> Client = std::move(Trouve->second);
  FClients.erase(Trouve);
  if (Client->FDirect != 0 && Client->FDirect != Connexion)
    if (const auto Compte = FPortesParDirect.find(Client->FDirect);
        Compte != FPortesParDirect.end() && --Compte->second == 0)
      FPortesParDirect.erase(Compte);
  // What it carried (the server removes it first) no longer reaches a socket.
  if (Client->FDirect == Connexion) FPortesParDirect.erase(Connexion);
  // By now the record's row is deleted, so the search below can only find another record naming
  // the same socket.
  const uint64_t NumeroSocket = Client->Valeurs().NumeroSocket;
  if (const auto Place = FParSocket.find(NumeroSocket); Place != FParSocket.end() && Place->second == Client.get()) {
    // Another record naming the same socket, if any, answers for it now.
    if (TClientTcp* Suivant = ChercherParSocket(NumeroSocket))
      Place->second = Suivant;
    else
      FParSocket.erase(Place);
  }
  return Client;
}

// It stays on the first record numbered N or above, so a different number there means N is free.
// With 5, 6 and 8 held, asking for 5 gives 7. The loop ends only because some number is free.
uint32_t TTableClientsTcp::NumeroLibre(uint32_t Prochain) const {
  uint32_t N = Prochain ? Prochain : 1;
  // The records are in number order: a run of numbers still held is skipped in one walk, which starts
  // again at 1 past 0xFFFFFFFF.
  auto It = FClients.lower_bound(N);
  for (;;) {
    if (It == FClients.end() || It->first != N) return N;
    ++It;
    if (++N == 0) {
      N = 1;
      It = FClients.lower_bound(N);
    }
  }
}

TClientTcp* TTableClientsTcp::Client(uint32_t Connexion) const {
  const auto Trouve = FClients.find(Connexion);
  return Trouve == FClients.end() ? nullptr : Trouve->second.get();
}

TClientTcp* TTableClientsTcp::ParSocket(uint64_t NumeroSocket) const {
  if (NumeroSocket == 0) return nullptr;
  const auto Trouve = FParSocket.find(NumeroSocket);
  return Trouve == FParSocket.end() ? nullptr : Trouve->second;
}

// The connection number is set to 0, below those in use, to land on the lowest record of that
// socket. The search is then not an exact match, so the row reached is checked by its socket
// number instead of by XiStatut.
TClientTcp* TTableClientsTcp::ChercherParSocket(uint64_t NumeroSocket) {
  EcrireU64A(Ligne(FLignes), PosNumeroSocket, NumeroSocket);
  EcrireU32A(Ligne(FLignes), PosIdent, 0);
  XiChercher(FLignes, IndexSocket);
  if (XiNumeroCourant(FLignes) == 0 || LireU64A(Ligne(FLignes), PosNumeroSocket) != NumeroSocket) return nullptr;
  return ClientDeLigne();
}

// The address goes through the same encoding as in EncoderLigne; the key compares raw bytes, so
// both sides must be built alike.
TClientTcp* TTableClientsTcp::ParAdresse(const sockaddr_in& Adresse) {
  EcrireOctetsA(Ligne(FLignes), PosAdresse, EncoderAdresseSocket(Adresse));
  XiChercher(FLignes, IndexAdresse);
  return XiStatut == 1 ? ClientDeLigne() : nullptr;
}

TClientTcp* TTableClientsTcp::ParGenre(TypeGenreProcess Genre, uint32_t IdentProfilServeur) {
  FLignes[PosGenre] = Genre;
  EcrireU32A(Ligne(FLignes), PosProfil, IdentProfilServeur);
  XiChercher(FLignes, IndexGenre);
  return XiStatut == 1 ? ClientDeLigne() : nullptr;
}

// A carried record still holds its direct connection's number after that one has left the table;
// the second lookup then answers null.
TClientTcp* TTableClientsTcp::Direct(uint32_t Connexion) const {
  TClientTcp* Client = this->Client(Connexion);
  if (!Client || Client->FDirect == 0) return nullptr;
  return Client->FDirect == Connexion ? Client : this->Client(Client->FDirect);
}

// Equal numbers answer true even when no record has them. Otherwise both must share a direct
// connection and Connexion must lie deeper: from depth 3 to a Porteur at depth 1, two steps up the
// carriers must end on Porteur itself.
bool TTableClientsTcp::PorteePar(uint32_t Connexion, uint32_t Porteur) const {
  if (Connexion == Porteur) return true;
  const TClientTcp* Client = this->Client(Connexion);
  const TClientTcp* P = this->Client(Porteur);
  if (!Client || !P || Client->FDirect == 0 || Client->FDirect != P->FDirect || Client->FProfondeur <= P->FProfondeur)
    return false;
  // A direct carrier (the socket being read) carries everything that travels on it.
  if (P->FProfondeur == 0) return true;
  // Otherwise up the carriers, as many steps as the depths differ.
  for (uint32_t Pas = Client->FProfondeur - P->FProfondeur; Pas > 0 && Client; --Pas)
    Client = this->Client(Client->Valeurs().NumeroPorteur);
  return Client == P;
}

uint32_t TTableClientsTcp::Profondeur(uint32_t Connexion) const {
  const TClientTcp* Client = this->Client(Connexion);
  return Client ? Client->FProfondeur : 0;
}

// An entry is erased when its count falls to zero, so a missing entry means that nothing travels
// on the connection.
uint32_t TTableClientsTcp::NombrePortesSur(uint32_t Direct) const {
  const auto Trouve = FPortesParDirect.find(Direct);
  return Trouve == FPortesParDirect.end() ? 0 : Trouve->second;
}

// Starts at connection number 0 to reach the beginning of the carrier's group, then reads on until
// the carrier number changes. Numbers are collected first, so the caller may run other searches
// while it goes through them.
std::vector<uint32_t> TTableClientsTcp::Portes(uint32_t Porteur) {
  std::vector<uint32_t> Portes;
  EcrireU32A(Ligne(FLignes), PosPorteur, Porteur);
  EcrireU32A(Ligne(FLignes), PosIdent, 0);
  const uint32_t Debut = XiChercher(FLignes, IndexPorteur);
  for (uint32_t P = Debut; P >= 1 && P <= XiNombre(FLignes); ++P) {
    if (!XiPositionner(FLignes, IndexPorteur, P) || LireU32A(Ligne(FLignes), PosPorteur) != Porteur) break;
    const uint32_t Ident = LireU32A(Ligne(FLignes), PosIdent);
    // A direct connection is its own carrier and so appears in its own group; if it were returned,
    // ResituerDerriere would queue it again without end.
    if (Ident != Porteur) Portes.push_back(Ident);
  }
  return Portes;
}

// With rows (flag 1, state 6) and (flag 1, state 2), the second comes first and the answer is true
// even for logged-in clients only; with the first alone, that question gives false, since 6 is not
// below 3. An empty table gives false.
bool TTableClientsTcp::UnClientA(TypeDrapeauClient Drapeau, bool LoguesSeulement) {
  const auto [Index, Position] =
      Drapeau == TypeDrapeauClient::ModeExclusif     ? std::pair{IndexModeExclusif, PosModeExclusif}
      : Drapeau == TypeDrapeauClient::TraitementLong ? std::pair{IndexTraitementLong, PosTraitementLong}
                                                     : std::pair{IndexVerrou, PosVerrou};
  // The index's first row has the flag if any row has it, and the lowest login state among them.
  return XiPremier(FLignes, Index) && FLignes[Position] != 0 &&
         (!LoguesSeulement || FLignes[PosEtatLogin] < EtatLoginLimiteLogue);
}

}  // namespace kz
