// The settings pieces other features use: the maker's models, the legal texts and consents the onboarding
// shows, and the tap sequence. The settings screen itself is not here: only the app mounts it, with the
// account and wallet panels it hands in.

export { isMakerCredentialId, isMakerDefaultModel, makerDefaultModel, makerProviderId } from "./makerModels";
export { useTapSequence } from "./useTapSequence";
export { consentDocGroups, recordConsents, type ConsentId, type LegalDocId } from "./legal/consents";
export { legalDocFor } from "./legal/legalDocs";
export { LegalDocDialog } from "./legal/LegalDocDialog";
export { backupOwnRecordText } from "./application/BackupSection";
