// The checker's fixture: a file left out (settings written as name and value, not texts).
const char* const Lignes[][2] = {{"NoNewPrivileges", "yes"}};
