export default {
  "agentRun.runDetail.fetchedFromHouse": "Mengambil halaman",
  "agentRun.runDetail.fetchedFrom": "Diambil dari {source}",
  "agentRun.runDetail.searchedHouse": "Mencari di web",
  "agentRun.runDetail.searchedSource": "Mencari di {source}",
  "agentRun.runDetail.consultedHouse": "Merujuk sebuah sumber",
  "agentRun.runDetail.consultedSource": "Merujuk {source}",
};
