// The page's entry.

import { mountApp } from "./mountApp";

mountApp();
