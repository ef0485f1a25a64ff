<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.8" tiledversion="1.8.2" name="props" tilewidth="32" tileheight="48" tilecount="2" columns="0">
 <tileoffset x="0" y="4"/>
 <grid orientation="orthogonal" width="1" height="1"/>
 <tile id="0">
  <properties>
   <property name="blocked" type="bool" value="true"/>
  </properties>
  <image width="20" height="48" source="art/pillar.png"/>
 </tile>
 <tile id="1">
  <image width="32" height="32" source="art/crate.png"/>
 </tile>
</tileset>
