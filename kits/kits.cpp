// Keeps the kits library non-empty until its first kit source lands.
