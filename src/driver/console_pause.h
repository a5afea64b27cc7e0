#pragma once

// The console pause that ends a run: prompt on standard output only, one key,
// prompt blanked out.
void wait_for_key();
