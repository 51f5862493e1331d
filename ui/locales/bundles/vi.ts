// Every group file of one locale, merged: the chunk fetched when the locale is first chosen.
import { mergeParts, type PartModule } from "../mergeParts";

export default mergeParts(Object.values(import.meta.glob<PartModule>("../vi/*.ts", { eager: true })));
