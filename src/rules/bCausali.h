#pragma once
// Data repair of documents from their causals.

// Sets the origin warehouse (FK_ORIGINE) of every document whose causal
// has a warehouse as origin (Origine 3) and names one (FK_MagazzinoOrig), to
// that warehouse; then the destination (FK_DESTINAZIONE) likewise from
// Destinazione 3 and FK_MagazzinoDest. A causal of kind 3 that names no
// warehouse leaves its documents' warehouses as the user chose them, and
// documents of causals of other kinds keep theirs.
// Runs on the caller's transaction; false when a statement failed
// (reported), and then the caller rolls back.
bool resetCausaliToMovimenti();
