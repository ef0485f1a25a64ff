<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.8" tiledversion="1.8.2" name="marks" tilewidth="64" tileheight="32" tilecount="8" columns="0">
 <grid orientation="orthogonal" width="1" height="1"/>
 <tile id="0">
  <image width="64" height="32" source="art/walk/grass.png"/>
 </tile>
 <tile id="1">
  <properties>
   <property name="isWalkable" type="bool" value="false"/>
  </properties>
  <image width="64" height="32" source="art/walk/lava.png"/>
 </tile>
 <tile id="2">
  <properties>
   <property name="noStand" type="bool" value="true"/>
  </properties>
  <image width="64" height="32" source="art/walk/sand.png"/>
 </tile>
 <tile id="3">
  <properties>
   <property name="CollisionType" value="Box"/>
  </properties>
  <image width="64" height="32" source="art/walk/rock.png"/>
 </tile>
 <tile id="4">
  <properties>
   <property name="CollisionType" value="none"/>
  </properties>
  <image width="64" height="32" source="art/walk/ice.png"/>
 </tile>
 <tile id="5">
  <properties>
   <property name="collisiontype" value=""/>
  </properties>
  <image width="64" height="32" source="art/walk/outlined.png"/>
 </tile>
 <tile id="6">
  <properties>
   <property name="WALKABLE" value="False"/>
  </properties>
  <image width="64" height="32" source="art/walk/water.png"/>
 </tile>
 <tile id="7">
  <properties>
   <property name="CollisionType" value="NONE"/>
  </properties>
  <image width="64" height="32" source="art/walk/crate.png"/>
 </tile>
</tileset>
