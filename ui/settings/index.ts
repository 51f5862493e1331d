// The settings pieces other features use: the maker's models, the legal texts and consents the onboarding
// shows, and the tap sequence. The settings screen itself is not here: it shows the wallet and account
// screens, so exporting it would tie this index back to wallet-account/.

export { isMakerCredentialId, isMakerDefaultModel, makerDefaultModel, makerProviderId } from "./makerModels";
export { useTapSequence } from "./useTapSequence";
export { consentDocGroups, recordConsents, type ConsentId, type LegalDocId } from "./legal/consents";
export { legalDocFor } from "./legal/legalDocs";
export { LegalDocDialog } from "./legal/LegalDocDialog";
export { backupOwnRecordText } from "./application/BackupSection";
