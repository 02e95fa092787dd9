/*
 * Exercises the table of client connections through its public lookups, writes and removals, using
 * fake sockets in place of network ones. Most tests start from the same five-record fixture, take
 * a record's values as a copy, change a few, and hand the copy back with Ecrire, which files the
 * row again under its new keys. The lookups are then asked by number, socket, address, kind and
 * profile, carrier or flag. Others build a bare table to check the choice of a free number and the
 * flag queries. Removal hands the record to the caller, so the lifetime of its queues can be
 * observed too.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <vector>

#include "network/transport/ClientsTcp.h"
#include "network/transport/SocketsTcpFactices.h"

namespace kz {
namespace {

using test::TClientTcpFactice;
using test::TServeurTcpFactice;

// inet_addr already yields network byte order, so only the port goes through htons. The port is
// the same for all calls: two results differ only by the IP given.
sockaddr_in Adresse(const char* Texte) {
  sockaddr_in A{};
  A.sin_family = AF_INET;
  A.sin_port = htons(50000);
  A.sin_addr.s_addr = inet_addr(Texte);
  return A;
}

// Five connections: 1 and 5 direct from the same address, 2 a direct data server of profile 7, 3
// announced by 2, 4 announced by 3.
struct TableEssai {
  // Declaration order matters here: Serveur must exist before Accepter is called for A, B and C,
  // and Table, declared last, is destroyed first, so its records go while the server and its
  // sockets are still alive.
  TServeurTcpFactice Serveur;
  TClientTcpFactice& A = Serveur.Accepter("10.0.0.1");
  TClientTcpFactice& B = Serveur.Accepter("10.0.0.2");
  TClientTcpFactice& C = Serveur.Accepter("10.0.0.1");
  TTableClientsTcp Table;

  TableEssai() {
    Ajouter(1, 1, &A, GP_Client, 0);
    Ajouter(2, 2, &B, GP_Serveur, 7);
    Ajouter(3, 2, nullptr, GP_Client, 7);
    Ajouter(4, 3, nullptr, GP_Client, 0);
    Ajouter(5, 5, &C, GP_Client, 0);
  }
  // The socket is attached while the record is still held here, since the move below empties
  // Client. Kind and profile are lookup keys, so they go in through a copy and Ecrire rather than
  // by the constructor. ASSERT_TRUE only leaves this helper: a failed insertion marks the test
  // failed, but the constructor carries on with the next record.
  void Ajouter(uint32_t N, uint32_t Porteur, ISocketClientTcp* Socket, TypeGenreProcess Genre, uint32_t Profil) {
    auto Client = std::make_unique<TClientTcp>(N, Porteur, 45000.5);
    if (Socket) Client->DefinirSocket(*Socket);
    ASSERT_TRUE(Table.Ajouter(std::move(Client)));
    TypeConnexionClient V = Table.Client(N)->Valeurs();
    V.GenreProcess = Genre;
    V.IdentProfilServeur = Profil;
    ASSERT_TRUE(Table.Ecrire(V));
  }
};

// Turns a lookup result into a plain number, so that found and not found compare the same way and
// a null is never dereferenced. The 0 for null cannot be mistaken for a record, as the fixtures
// number theirs from 1.
uint32_t Numero(const TClientTcp* Client) { return Client ? Client->Connexion() : 0; }

TEST(TTableClientsTcp, EachLookupFindsItsRecordUnderItsKey) {
  TableEssai E;
  ASSERT_EQ(E.Table.Nombre(), 5u);
  struct Cas {
    const char* Quoi;
    const TClientTcp* Trouve;
    uint32_t Attendu;
  };
  const Cas Cas[] = {
      {"number 3", E.Table.Client(3), 3},
      {"unknown number", E.Table.Client(9), 0},
      {"socket of 5", E.Table.ParSocket(E.C.Numero()), 5},
      {"socket of 2", E.Table.ParSocket(E.B.Numero()), 2},
      {"a socket number of nobody", E.Table.ParSocket(E.C.Numero() + 1), 0},
      {"socket number 0 (relayed records have none)", E.Table.ParSocket(0), 0},
      {"shared address: the first", E.Table.ParAdresse(Adresse("10.0.0.1")), 1},
      {"unknown address", E.Table.ParAdresse(Adresse("10.0.0.9")), 0},
      {"data server of profile 7", E.Table.ParGenre(GP_Serveur, 7), 2},
      {"no data server of profile 0", E.Table.ParGenre(GP_Serveur, 0), 0},
      {"the carrier of 4 (through 3)", E.Table.Direct(4), 2},
      {"a direct one is its own carrier", E.Table.Direct(5), 5},
      {"no carrier for an unknown number", E.Table.Direct(8), 0},
  };
  // The array has the same name as its type and hides it from here on, hence auto.
  for (const auto& C : Cas) EXPECT_EQ(Numero(C.Trouve), C.Attendu) << C.Quoi;

  // Being carried is followed through the whole chain and includes the record itself: 4 is carried
  // by 3, which is carried by 2, so 4 is under 2, and 2 is under 2. It does not hold upwards, nor
  // for a number the table lacks.
  EXPECT_TRUE(E.Table.PorteePar(4, 2));
  EXPECT_TRUE(E.Table.PorteePar(2, 2));
  EXPECT_FALSE(E.Table.PorteePar(4, 1));
  EXPECT_FALSE(E.Table.PorteePar(2, 4));
  EXPECT_FALSE(E.Table.PorteePar(8, 2));
  // Unlike PorteePar, Portes stops at one level: 2 lists 3 but not 4. A direct record is its own
  // carrier, yet is left out of its own list, so 1 gives an empty one.
  EXPECT_EQ(E.Table.Portes(2), std::vector<uint32_t>{3});
  EXPECT_EQ(E.Table.Portes(3), std::vector<uint32_t>{4});
  EXPECT_TRUE(E.Table.Portes(1).empty());

  std::vector<uint32_t> Ordre;
  // The walk yields pairs of number and record, in ascending number.
  for (const auto& [N, Client] : E.Table.Clients()) Ordre.push_back(N);
  EXPECT_EQ(Ordre, (std::vector<uint32_t>{1, 2, 3, 4, 5}));
}

// A record is direct when its carrier number is its own, as with (7, 7), and relayed otherwise, as
// with (8, 7). Both queues exist from construction, while the two streams stay null until they are
// asked for.
TEST(TTableClientsTcp, ANewRecordHoldsWhatAConnectionStartsWith) {
  TServeurTcpFactice Serveur;
  TClientTcpFactice& S = Serveur.Accepter("192.168.1.20");
  TClientTcp Direct(7, 7, 45000.25);
  Direct.DefinirSocket(S);
  const TypeConnexionClient& V = Direct.Valeurs();
  EXPECT_EQ(V.IdentConnexion, 7u);
  EXPECT_TRUE(V.EstDirect());
  EXPECT_EQ(V.Direct, 1);
  EXPECT_EQ(Direct.Socket(), &S);
  EXPECT_EQ(V.NumeroSocket, S.Numero());
  EXPECT_EQ(V.AdresseDistante.sin_addr.s_addr, inet_addr("192.168.1.20"));
  EXPECT_EQ(V.EtatLogin, EtatLoginInitial);
  EXPECT_EQ(V.HeureConnexion, 45000.25);
  EXPECT_EQ(V.Marqueur, 1);
  EXPECT_EQ(V.DrapeauSuivant, 1);
  EXPECT_EQ(V.ParametresEnvoi.Mode, 1);
  EXPECT_EQ(V.ParametresReception.Mode, 1);
  EXPECT_EQ(Direct.MotDePasse().Texte(), "");
  EXPECT_EQ(Direct.MotDePasse2().Texte(), "");
  // Both passwords are empty at this point, so only their addresses can show that they are two
  // separate objects.
  EXPECT_NE(&Direct.MotDePasse(), &Direct.MotDePasse2());
  ASSERT_NE(Direct.FileSortie(), nullptr);
  ASSERT_NE(Direct.FileEntree(), nullptr);
  EXPECT_NE(Direct.FileSortie(), Direct.FileEntree());
  EXPECT_EQ(Direct.StreamEnvoi(), nullptr);
  EXPECT_EQ(Direct.StreamReception(), nullptr);

  // With no socket attached, the socket number stays 0, the value that ParSocket must not match to
  // a relayed record.
  TClientTcp Relaye(8, 7, 0);
  EXPECT_FALSE(Relaye.Valeurs().EstDirect());
  EXPECT_EQ(Relaye.Valeurs().Direct, 0);
  EXPECT_EQ(Relaye.Socket(), nullptr);
  EXPECT_EQ(Relaye.Valeurs().NumeroSocket, 0u);
}

// Ecrire takes the values of the copy but leaves the record object in place, with its socket,
// password, stream and queue. The pointers are noted before the write so that they can be compared
// after it.
TEST(TTableClientsTcp, AWrittenCopyMovesTheKeysButNotTheRecordsIdentityNorItsHandles) {
  TableEssai E;
  TClientTcp& Record = *E.Table.Client(2);
  Record.MotDePasse().SetTexte("secret");
  Record.CreerStreamEnvoi();
  const TMemoryStream* Stream = Record.StreamEnvoi();
  const TBufferDynamique* File = Record.FileSortie();
  TypeConnexionClient Copie = Record.Valeurs();
  // A caller's copy may hold any socket number: the record keeps its identity.
  Copie.NumeroSocket = E.A.Numero();
  // The profile is half of the kind-and-profile key, so this change must move record 2 from
  // (GP_Serveur, 7) to (GP_Serveur, 9), with nothing left under the old pair.
  Copie.IdentProfilServeur = 9;
  Copie.CodeUtilisateur = TypeCodeUtilisateur("ABC");
  Copie.EtatLogin = 0;
  ASSERT_EQ(E.Table.Ecrire(Copie), &Record);
  const TypeConnexionClient& Apres = Record.Valeurs();
  EXPECT_EQ(Record.Socket(), &E.B);
  EXPECT_EQ(Apres.NumeroSocket, E.B.Numero());
  EXPECT_EQ(Record.MotDePasse().Texte(), "secret");
  EXPECT_EQ(Record.StreamEnvoi(), Stream);
  EXPECT_EQ(Record.FileSortie(), File);
  EXPECT_EQ(Apres.CodeUtilisateur.Chaine(), "ABC");
  EXPECT_EQ(Apres.EtatLogin, 0);
  EXPECT_EQ(Numero(E.Table.ParGenre(GP_Serveur, 9)), 2u);
  EXPECT_EQ(E.Table.ParGenre(GP_Serveur, 7), nullptr);
  // Had the socket number of the copy been accepted, record 2 would no longer be found under B's
  // number.
  EXPECT_EQ(Numero(E.Table.ParSocket(E.B.Numero())), 2u);
  EXPECT_EQ(Numero(E.Table.ParSocket(E.A.Numero())), 1u);

  // Writing never inserts: a number the table does not hold gives null and the count stays at 5.
  TypeConnexionClient Inconnu;
  Inconnu.IdentConnexion = 42;
  EXPECT_EQ(E.Table.Ecrire(Inconnu), nullptr);
  EXPECT_EQ(E.Table.Nombre(), 5u);
}

// A write that changes no key column leaves the row where it is and still writes the values; one that
// changes a key column moves the row under the new key only.
TEST(TTableClientsTcp, OnlyAChangedKeyColumnMovesTheRow) {
  TableEssai E;
  TypeConnexionClient V = E.Table.Client(5)->Valeurs();
  V.CompteurEchecs = 3;
  V.Defi[0] = 0x5A;
  V.InfosClient = ShortString<100>("poste");
  V.ParametresEnvoi.Mode = TypeParametresCryptage::ModeAES;
  ASSERT_EQ(E.Table.Ecrire(V), E.Table.Client(5));
  EXPECT_EQ(E.Table.Client(5)->Valeurs().CompteurEchecs, 3u);
  EXPECT_EQ(E.Table.Client(5)->Valeurs().Defi[0], 0x5A);
  EXPECT_EQ(E.Table.Client(5)->Valeurs().InfosClient.Chaine(), "poste");
  EXPECT_TRUE(E.Table.Client(5)->Valeurs().ParametresEnvoi.EstAES());
  EXPECT_EQ(Numero(E.Table.ParSocket(E.C.Numero())), 5u);
  EXPECT_EQ(Numero(E.Table.ParAdresse(Adresse("10.0.0.1"))), 1u);

  // The lambdas below capture nothing, which is what lets them convert to these plain function
  // pointers. Verifier gets the table after the write and checks both the new key and, where there
  // is one, the old.
  struct Cas {
    const char* Quoi;
    uint32_t Connexion;
    void (*Changer)(TypeConnexionClient&);
    bool (*Verifier)(TTableClientsTcp&);
  };
  const Cas Table[] = {
      {"address of 1", 1, [](TypeConnexionClient& C) { C.AdresseDistante = Adresse("10.0.0.9"); },
       [](TTableClientsTcp& T) {
         return Numero(T.ParAdresse(Adresse("10.0.0.9"))) == 1 && Numero(T.ParAdresse(Adresse("10.0.0.1"))) == 5;
       }},
      {"kind and profile of 5", 5,
       [](TypeConnexionClient& C) {
         C.GenreProcess = GP_Serveur;
         C.IdentProfilServeur = 4;
       },
       [](TTableClientsTcp& T) { return Numero(T.ParGenre(GP_Serveur, 4)) == 5 && !T.ParGenre(GP_Client, 4); }},
      {"carrier of 5", 5, [](TypeConnexionClient& C) { C.NumeroPorteur = 2; },
       [](TTableClientsTcp& T) {
         // 5 stops carrying itself and joins 3 under 2. The list comes in ascending number.
         return T.Portes(2) == std::vector<uint32_t>{3, 5} && T.Portes(5).empty();
       }},
      {"exclusive mode and login state of 4", 4,
       [](TypeConnexionClient& C) {
         // Login state 0 counts as logged in, so the query limited to logged-in clients must find
         // record 4.
         C.ModeExclusifDemande = true;
         C.EtatLogin = 0;
       },
       [](TTableClientsTcp& T) { return T.UnClientA(TypeDrapeauClient::ModeExclusif, true); }},
      {"lock of 3, not logged in", 3, [](TypeConnexionClient& C) { C.VerrouDemande = true; },
       [](TTableClientsTcp& T) {
         // Record 3 still has the login state it was created with, which does not count as logged
         // in. Its lock therefore shows when all records are asked, and not when only logged-in
         // ones are.
         return T.UnClientA(TypeDrapeauClient::Verrou, false) && !T.UnClientA(TypeDrapeauClient::Verrou, true);
       }},
  };
  for (const Cas& C : Table) {
    // A fresh fixture per case keeps one case's key changes from altering the answers of the next.
    TableEssai Essai;
    TypeConnexionClient Valeurs = Essai.Table.Client(C.Connexion)->Valeurs();
    C.Changer(Valeurs);
    ASSERT_EQ(Essai.Table.Ecrire(Valeurs), Essai.Table.Client(C.Connexion)) << C.Quoi;
    EXPECT_TRUE(C.Verifier(Essai.Table)) << C.Quoi;
    // None of the cases touches a socket, so 5 must still be found by its own, even when the row
    // moved under another key.
    EXPECT_EQ(Numero(Essai.Table.ParSocket(Essai.C.Numero())), 5u) << C.Quoi;
  }
}

// Where a record's frames travel is known without walking its carriers, and kept as carriers change
// and records go.
TEST(TTableClientsTcp, EachRecordKnowsItsDirectConnectionAndDepthAndEachSocketItsLoad) {
  TableEssai E;
  struct TCas {
    uint32_t Connexion, Direct, Profondeur;
  };
  // Depth counts the steps up to the direct connection: 4 goes to 3, then to 2, so its depth is 2,
  // and a direct record has 0.
  for (const TCas& C : {TCas{1, 1, 0}, TCas{2, 2, 0}, TCas{3, 2, 1}, TCas{4, 2, 2}, TCas{5, 5, 0}}) {
    EXPECT_EQ(Numero(E.Table.Direct(C.Connexion)), C.Direct) << C.Connexion;
    EXPECT_EQ(E.Table.Profondeur(C.Connexion), C.Profondeur) << C.Connexion;
  }
  // This counts the records whose frames end up on that connection, at any depth and without the
  // connection itself: 3 and 4 for 2, although Portes(2) lists only 3.
  EXPECT_EQ(E.Table.NombrePortesSur(2), 2u);
  EXPECT_EQ(E.Table.NombrePortesSur(1), 0u);
  EXPECT_TRUE(E.Table.PorteePar(4, 3));
  EXPECT_FALSE(E.Table.PorteePar(3, 4));

  // 3 moves under 1: 4 goes with it.
  TypeConnexionClient V = E.Table.Client(3)->Valeurs();
  V.NumeroPorteur = 1;
  ASSERT_TRUE(E.Table.Ecrire(V));
  // 4 was not written, only its carrier was, yet its direct connection must follow. Its depth
  // remains 2, now by way of 3 and 1, and the load of two records passes from 2 to 1.
  EXPECT_EQ(Numero(E.Table.Direct(4)), 1u);
  EXPECT_EQ(E.Table.Profondeur(4), 2u);
  EXPECT_EQ(E.Table.NombrePortesSur(1), 2u);
  EXPECT_EQ(E.Table.NombrePortesSur(2), 0u);
  EXPECT_TRUE(E.Table.PorteePar(4, 1));
  EXPECT_FALSE(E.Table.PorteePar(4, 2));

  // A record whose carrier went reaches no socket; those that go leave the count.
  E.Table.Retirer(4);
  EXPECT_EQ(E.Table.NombrePortesSur(1), 1u);
  // Removing a carrier does not remove what it carried: 3 stays in the table, naming a number that
  // is gone.
  E.Table.Retirer(1);
  EXPECT_EQ(E.Table.Direct(3), nullptr);
  EXPECT_FALSE(E.Table.PorteePar(3, 1));
  // A record may be added under such a stranded carrier. It is accepted, but has no direct
  // connection either.
  ASSERT_TRUE(E.Table.Ajouter(std::make_unique<TClientTcp>(6, 3, 0)));
  EXPECT_EQ(E.Table.Direct(6), nullptr);
}

// Retirer takes the row out of the table and gives the record to the caller, so the two happen
// apart: lookups fail at once, while the queues keep the record's reference until the record
// itself is destroyed.
TEST(TTableClientsTcp, ARemovedRecordReleasesItsQueuesAndItsRowGoes) {
  TableEssai E;
  TClientTcp* Client = E.Table.Client(5);
  Client->CreerStreamEnvoi();
  Client->CreerStreamReception();
  EXPECT_NE(Client->StreamEnvoi(), nullptr);
  // A socket event holding the queue while the connection goes.
  TBufferDynamique* File = Client->FileSortie();
  File->AjouterReference();
  // One reference is the record's, the other the one just taken.
  EXPECT_EQ(File->References(), 2);
  std::unique_ptr<TClientTcp> Retire = E.Table.Retirer(5);
  ASSERT_NE(Retire, nullptr);
  EXPECT_EQ(E.Table.Nombre(), 4u);
  EXPECT_EQ(E.Table.Client(5), nullptr);
  EXPECT_EQ(E.Table.ParSocket(E.C.Numero()), nullptr);
  // Removing a number that is already gone gives null and changes nothing.
  EXPECT_EQ(E.Table.Retirer(5), nullptr);
  // Destroying the record drops its reference, from 2 to 1. The queue outlives it because of the
  // one taken above, which is why File can still be read on the next line.
  Retire.reset();
  EXPECT_EQ(File->References(), 1);
  File->RelacherReference();

  // A record whose number is taken is refused, and freed with what it owns.
  EXPECT_FALSE(E.Table.Ajouter(std::make_unique<TClientTcp>(1, 1, 0)));
  EXPECT_EQ(E.Table.Nombre(), 4u);
  // The address key now finds the other record of that address only while it lives.
  EXPECT_EQ(Numero(E.Table.ParAdresse(Adresse("10.0.0.1"))), 1u);
  // 5 went earlier, so 1 is the last record at this address and the key must now find nothing.
  E.Table.Retirer(1);
  EXPECT_EQ(E.Table.ParAdresse(Adresse("10.0.0.1")), nullptr);
}

// The number a new connection takes: the counter, or past it the first number no record holds; past
// 0xFFFFFFFF the count goes on from 1, never 0.
TEST(TTableClientsTcp, ANewNumberIsTakenPastTheNumbersInUseAndWraps) {
  constexpr uint32_t Dernier = 0xFFFFFFFF;
  // EnUsage is what the table holds and Prochain the counter to start from. For the last case, the
  // two highest numbers are held, the count wraps past 0 to 1, 1 and 2 are held too, and 3 is the
  // answer although 4 is in use beyond it.
  struct Cas {
    const char* Quoi;
    std::vector<uint32_t> EnUsage;
    uint32_t Prochain;
    uint32_t Attendu;
  } const Table[] = {
      {"a free counter", {1, 2}, 3, 3},
      {"a counter on a live number", {1, 2, 3, 5}, 2, 4},
      {"the last number, free", {1}, Dernier, Dernier},
      {"the last number held: the count starts again at 1", {Dernier}, Dernier, 1},
      {"0 is never given", {}, 0, 1},
      {"0, with 1 held", {1, 2}, 0, 3},
      {"a run across the wrap", {Dernier - 1, Dernier, 1, 2, 4}, Dernier - 1, 3},
  };
  for (const Cas& C : Table) {
    TTableClientsTcp T;
    for (uint32_t N : C.EnUsage) ASSERT_TRUE(T.Ajouter(std::make_unique<TClientTcp>(N, N, 0))) << C.Quoi;
    EXPECT_EQ(T.NumeroLibre(C.Prochain), C.Attendu) << C.Quoi;
  }
}

// Records that name the same socket (nothing in the server makes them, the table allows them): the
// lowest number answers for it, whatever the order they came in, and the next one once it goes.
TEST(TTableClientsTcp, TheSocketsLowestNumberAnswersForItWhileItLives) {
  TableEssai E;
  // Adds a direct record on A's socket, which record 1 of the fixture already uses.
  const auto AjouterSur = [&](uint32_t N) {
    auto Client = std::make_unique<TClientTcp>(N, N, 0);
    Client->DefinirSocket(E.A);
    ASSERT_TRUE(E.Table.Ajouter(std::move(Client)));
  };
  // 9 goes in before 7 so that order of arrival and order of number disagree: once 1 is gone, 7
  // must answer.
  AjouterSur(9);
  AjouterSur(7);
  EXPECT_EQ(Numero(E.Table.ParSocket(E.A.Numero())), 1u);
  E.Table.Retirer(1);
  EXPECT_EQ(Numero(E.Table.ParSocket(E.A.Numero())), 7u);
  // Removing a record that was not the one answering must leave the answer as it was.
  E.Table.Retirer(9);
  EXPECT_EQ(Numero(E.Table.ParSocket(E.A.Numero())), 7u);
  E.Table.Retirer(7);
  EXPECT_EQ(E.Table.ParSocket(E.A.Numero()), nullptr);
  // The key went empty just before, and has to work again for a newcomer.
  AjouterSur(6);
  EXPECT_EQ(Numero(E.Table.ParSocket(E.A.Numero())), 6u);
  EXPECT_EQ(Numero(E.Table.ParSocket(E.B.Numero())), 2u);
}

// Each flag is asked for twice, over all records and over logged-in ones. In these cases a flag
// held in state 0 or 2 counts as logged in, and one held in state 3 or 6 does not. The flag and
// the state must belong to the same record: a logged-in client without the flag does not make
// another's flag count.
TEST(TTableClientsTcp, SomeClientHasAFlagOnlyWhenARecordHoldsIt) {
  // Per case: the flags and login states of three records, then the answers for each flag, any
  // record and logged-in records only.
  struct Drapeaux {
    bool ModeExclusif, Verrou, TraitementLong;
    uint8_t EtatLogin;
  };
  struct Cas {
    const char* Quoi;
    std::vector<Drapeaux> Clients;
    bool Exclusif, ExclusifLogue, Verrou, VerrouLogue, Long, LongLogue;
  };
  const Cas Table[] = {
      {"no flag", {{false, false, false, 0}, {false, false, false, 6}}, false, false, false, false, false, false},
      {"a logged-in client asks for the exclusive mode",
       {{false, false, false, 6}, {true, false, false, 2}},
       true,
       true,
       false,
       false,
       false,
       false},
      {"only a client not logged in asks for it",
       {{true, false, false, 6}, {false, false, false, 0}},
       true,
       false,
       false,
       false,
       false,
       false},
      {"logged in and not: the logged-in one counts",
       {{true, false, false, 6}, {true, false, false, 0}, {false, false, false, 1}},
       true,
       true,
       false,
       false,
       false,
       false},
      {"the lock of a client not logged in",
       {{false, true, false, 3}, {false, false, false, 0}},
       false,
       false,
       true,
       false,
       false,
       false},
      {"long processing and lock of logged-in clients",
       {{false, true, false, 0}, {false, false, true, 2}},
       false,
       false,
       true,
       true,
       true,
       true},
      {"login state 3 is not logged in", {{true, true, true, 3}}, true, false, true, false, true, false},
      {"empty table", {}, false, false, false, false, false, false},
  };
  for (const auto& C : Table) {
    TTableClientsTcp T;
    // Declared outside the loop because it ends as the number of records, which the clearing loop
    // below needs. It stays 0 for the empty table, and that loop then does nothing.
    uint32_t N = 0;
    for (const Drapeaux& D : C.Clients) {
      ++N;
      ASSERT_TRUE(T.Ajouter(std::make_unique<TClientTcp>(N, N, 0)));
      TypeConnexionClient V = T.Client(N)->Valeurs();
      V.ModeExclusifDemande = D.ModeExclusif;
      V.VerrouDemande = D.Verrou;
      V.TraitementLongEnCours = D.TraitementLong;
      V.EtatLogin = D.EtatLogin;
      ASSERT_TRUE(T.Ecrire(V));
    }
    EXPECT_EQ(T.UnClientA(TypeDrapeauClient::ModeExclusif, false), C.Exclusif) << C.Quoi;
    EXPECT_EQ(T.UnClientA(TypeDrapeauClient::ModeExclusif, true), C.ExclusifLogue) << C.Quoi;
    EXPECT_EQ(T.UnClientA(TypeDrapeauClient::Verrou, false), C.Verrou) << C.Quoi;
    EXPECT_EQ(T.UnClientA(TypeDrapeauClient::Verrou, true), C.VerrouLogue) << C.Quoi;
    EXPECT_EQ(T.UnClientA(TypeDrapeauClient::TraitementLong, false), C.Long) << C.Quoi;
    EXPECT_EQ(T.UnClientA(TypeDrapeauClient::TraitementLong, true), C.LongLogue) << C.Quoi;
    // Every flag cleared again: nobody holds one.
    for (uint32_t I = 1; I <= N; ++I) {
      TypeConnexionClient V = T.Client(I)->Valeurs();
      // The login states are left alone, so the answers can only turn false through the flags.
      // This shows that a write takes a record out of the flag lookups as well as into them.
      V.ModeExclusifDemande = V.VerrouDemande = V.TraitementLongEnCours = false;
      T.Ecrire(V);
    }
    EXPECT_FALSE(T.UnClientA(TypeDrapeauClient::ModeExclusif, false)) << C.Quoi;
    EXPECT_FALSE(T.UnClientA(TypeDrapeauClient::Verrou, false)) << C.Quoi;
    EXPECT_FALSE(T.UnClientA(TypeDrapeauClient::TraitementLong, false)) << C.Quoi;
  }
}

}  // namespace
}  // namespace kz
