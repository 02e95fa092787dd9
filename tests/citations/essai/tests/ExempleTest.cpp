// The tests the checker's fixture defines, as the test sources write them.
TEST(Exemple, ALineOfTheLogSaysWhatHappened) {}

TEST_F(Fixture, AFixturesTestCountsAsWell) {}

TEST_P(Parametres, EachLevelBansAtItsLimit) {}

INSTANTIATE_TEST_SUITE_P(Niveaux, Parametres, ::testing::Values(1, 2, 3));

TYPED_TEST(Types, EveryKindReadsBackWhatWasWritten) {}

TEST(Exemple, lowerCaseNamesAreTestsToo) {}

// A comment's opening in a string opens none.
const char* const Motif = "/*";
TEST(Exemple, ATestAfterAQuotedSlashCounts) {}

// What is commented out or compiled out defines no test.
// TEST(Exemple, ALineCommentedOutIsNoTest) {}
/* TEST(Exemple, ABlockCommentedOutIsNoTest) {}
   TEST(Exemple, ItsSecondLineNeither) {} */
#if 0
TEST(Exemple, ACompiledOutTestIsNoTest) {}
#if defined(AUTRE)
TEST(Exemple, NorOneNestedInIt) {}
#endif
#else
TEST(Exemple, TheOtherBranchIsCompiled) {}
#endif
const char* const Texte = "TEST(Exemple, AQuotedTestIsNoTest)";
