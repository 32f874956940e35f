// The game's facts as the native build writes them (KELTO_FACTS_JS names
// another build's copy), for the page's unit tests.
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const require = createRequire(import.meta.url);
const here = path.dirname(fileURLToPath(import.meta.url));
export const FACTS = require(process.env.KELTO_FACTS_JS ||
  path.join(here, '../../build/kelto_facts.js'));
