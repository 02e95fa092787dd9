// The tests the checker's fixture defines, as the test sources write them.
TEST(Exemple, ALineOfTheLogSaysWhatHappened) {}

TEST_F(Fixture, AFixturesTestCountsAsWell) {}

TEST_P(Parametres, EachLevelBansAtItsLimit) {}

INSTANTIATE_TEST_SUITE_P(Niveaux, Parametres, ::testing::Values(1, 2, 3));

TYPED_TEST(Types, EveryKindReadsBackWhatWasWritten) {}
