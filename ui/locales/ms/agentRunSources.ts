export default {
  "agentRun.runDetail.fetchedFromHouse": "Mengambil halaman",
  "agentRun.runDetail.fetchedFrom": "Diambil daripada {source}",
  "agentRun.runDetail.searchedHouse": "Mencari di web",
  "agentRun.runDetail.searchedSource": "Mencari di {source}",
  "agentRun.runDetail.consultedHouse": "Merujuk satu sumber",
  "agentRun.runDetail.consultedSource": "Merujuk {source}",
};
