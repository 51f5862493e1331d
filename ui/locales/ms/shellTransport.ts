export default {
  "shell.transport.activateWarning": "perubahan telah disimpan tetapi belum aktif ({reason}) — ia berkuat kuasa selepas sidecar dimulakan semula",
  "shell.transport.restoreActivateWarning": "ejen telah dipulihkan tetapi belum berjalan ({reason}) — ia bermula selepas sidecar dimulakan semula",
  "shell.transport.noBrowserRestart": "tiada proses sidecar untuk dimulakan semula dalam binaan pelayar",
};
